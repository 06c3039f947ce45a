#pragma once
// The sixteen colours of the display as a terminal can show them: as exact RGB where the
// terminal takes direct colour, otherwise as the terminal's own palette. CGA numbers red in
// bit 2 and blue in bit 0, the terminal's palette the other way round, so colour numbers are
// never passed through unchanged.

#include <cstdint>

namespace rivuk {

// How many colours the terminal offers, as its terminfo entry says.
enum class ColorDepth : std::uint8_t {
  Eight,    // colours 0-7; the bright foregrounds come from bold
  Sixteen,  // colours 0-15 (a 256-colour terminal counts here: its first 16 are the palette)
  Direct,   // colour numbers are 24-bit RGB values
};

// "Whatever the terminal shows by default": blank cells of the host mode and the notice.
inline constexpr std::uint8_t kDefaultColor = 16;

// Palette number of a CGA colour 0-15: bits 0 and 2 swapped, brightness kept.
constexpr int ansiColorFor(int cga) {
  constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwap[cga & 7] + (cga & 8);
}

// One cell's colours as the terminal takes them: colour numbers for a colour pair (-1 is the
// terminal's default) and whether the cell needs bold to show a bright foreground.
struct TerminalColors {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  friend bool operator==(const TerminalColors&, const TerminalColors&) = default;
};

// `foreground` and `background` are CGA colours 0-15 or kDefaultColor.
TerminalColors terminalColorsFor(std::uint8_t foreground, std::uint8_t background,
                                 ColorDepth depth);

// The colour number of one CGA colour at this depth (a background never gets bold, so on
// eight colours the bright backgrounds show as their dim forms).
int terminalColorFor(std::uint8_t cga, ColorDepth depth);

}  // namespace rivuk
