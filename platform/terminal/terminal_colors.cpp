#include "platform/terminal/terminal_colors.h"

#include "platform/display_rules.h"

namespace rivuk {
namespace {

// In a direct-colour terminfo entry the numbers 0-7 still select the palette, so pure black
// is sent as the nearest value above them; the difference cannot be seen.
constexpr std::uint32_t kDirectBlack = 0x000001;

}  // namespace

int terminalColorFor(std::uint8_t cga, ColorDepth depth) {
  if (cga >= 16) return -1;
  switch (depth) {
    case ColorDepth::Direct:
      return static_cast<int>(cga == 0 ? kDirectBlack : paletteRgb(cga));
    case ColorDepth::Sixteen:
      return ansiColorFor(cga);
    case ColorDepth::Eight:
      break;
  }
  return ansiColorFor(cga & 7);
}

TerminalColors terminalColorsFor(std::uint8_t foreground, std::uint8_t background,
                                 ColorDepth depth) {
  TerminalColors colors;
  colors.foreground = terminalColorFor(foreground, depth);
  colors.background = terminalColorFor(background, depth);
  colors.bold = depth == ColorDepth::Eight && foreground < 16 && (foreground & 8) != 0;
  return colors;
}

}  // namespace rivuk
