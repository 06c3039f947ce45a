#include "platform/terminal/terminal_modes.h"

#include <string_view>

#include "platform/terminal/kitty_graphics.h"

namespace rivuk {
namespace {

// The kitty keyboard protocol: report keys without a legacy encoding (Pause among them) and
// keep the others as they are; and take that back again.
constexpr std::string_view kKittyKeyboardOn = "\x1b[>1u";
constexpr std::string_view kKittyKeyboardOff = "\x1b[<u";

// Mouse reports of presses and releases (mode 1000), in the SGR form that has no limit on
// the column (mode 1006); and both off again.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

}  // namespace

TerminalModes startModes(const TerminalCanvas& canvas) {
  return {canvas.capability("smcup") + canvas.capability("civis"),
          canvas.capability("sgr0") + canvas.capability("op") + canvas.capability("cnorm") +
              canvas.capability("rmcup")};
}

std::string addAnsweredModes(const TerminalFeatures& answered, TerminalModes& modes) {
  std::string now;
  if (answered.kittyKeyboard) {
    modes.off = std::string(kKittyKeyboardOff) + modes.off;
    now += kKittyKeyboardOn;
  }
  // Clicks and taps, where the terminal reports them; where it does not, nothing changes.
  modes.off = std::string(kMouseOff) + modes.off;
  now += kMouseOn;
  if (pictureProtocolFor(answered) == PictureProtocol::Kitty) {
    modes.off = std::string(kKittyDeleteAllImages) + modes.off;
  }
  // A frame cut short by the ending must not leave the terminal holding its output back.
  if (answered.synchronizedUpdate) {
    modes.off = std::string(kEndSynchronizedUpdate) + modes.off;
  }
  modes.on += now;
  return now;
}

PictureProtocol pictureProtocolFor(const TerminalFeatures& answered) {
  if (answered.kittyGraphics) return PictureProtocol::Kitty;
  if (answered.sixel) return PictureProtocol::Sixel;
  return PictureProtocol::HalfBlocks;
}

}  // namespace rivuk
