#include "platform/terminal/terminal_colors.h"

#include "platform/display_rules.h"

namespace rivuk {
namespace {

// Direct-colour terminfo entries send small numbers to the palette (xterm-direct those below 8,
// xterm-direct256 those below 256), so a colour whose value is that small is sent with a green
// of 1 (pure black as the grey 0x010101) instead, which no entry takes for a palette number;
// the difference cannot be seen.
constexpr std::uint32_t kDirectBlack = 0x010101;
constexpr std::uint32_t kPaletteNumbers = 0x100;
constexpr std::uint32_t kLeastGreen = 0x000100;

std::uint32_t directColor(std::uint32_t rgb) {
  if (rgb == 0) return kDirectBlack;
  return rgb < kPaletteNumbers ? rgb | kLeastGreen : rgb;
}

}  // namespace

int terminalColorFor(std::uint8_t cga, ColorDepth depth) {
  if (cga >= 16) return -1;
  switch (depth) {
    case ColorDepth::Direct: return static_cast<int>(directColor(paletteRgb(cga)));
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
