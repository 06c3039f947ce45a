#pragma once
// The display's memory: everything a back-end needs to present a screen, as one plain value.
// The console layer writes it; back-ends only read it.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/display_rules.h"

namespace rivuk {

enum class DisplayMode : std::uint8_t {
  Host,      // whatever the host showed when the program started (and is given back at the end)
  Text,      // the colour text screen, 40 or 80 columns
  Graphics,  // the 320 x 200 four-colour screen
};

// One character cell: a code page 437 code and an attribute
// (bits 0-3 foreground, bits 4-6 background, bit 7 blink).
struct ScreenCell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

struct DisplayState {
  static constexpr int kRows = 25;
  static constexpr int kMaxColumns = 80;
  static constexpr int kGraphicsWidth = 320;
  static constexpr int kGraphicsHeight = 200;
  static constexpr int kGraphicsColumns = 40;  // text grid laid over the graphics screen
  static constexpr int kFrameBufferSize = 16384;

  DisplayMode mode = DisplayMode::Host;

  // Text screen. Cells are row-major with `columns` cells per row; only the first
  // kRows * columns entries are in use.
  int columns = 80;
  std::array<ScreenCell, kRows * kMaxColumns> cells{};
  std::uint8_t border = 0;

  // The write position shared by the text screen and console output, 1-based.
  // On the text screen cursorColumn may be columns + 1: the wrap is pending.
  int cursorRow = 1;
  int cursorColumn = 1;

  // Graphics screen: the interlaced frame buffer (pixel values 0-3, two bits each) and
  // the colour shown for value 0 and around the picture.
  std::array<std::uint8_t, kFrameBufferSize> frameBuffer{};
  std::uint8_t backgroundColor = 0;

  // Console output written over the graphics screen, in a 40 x 25 grid. A cell with code 0
  // holds nothing and shows the picture; any other cell shows its glyph in pixel value
  // `attribute & 3` on pixel value 0 (the background colour).
  std::array<ScreenCell, kRows * kGraphicsColumns> overlay{};

  DisplayState() { overlay.fill(ScreenCell{0, 0}); }

  // Grows by one with every change; a back-end presents when it differs from the last it showed.
  std::uint64_t version = 0;

  const ScreenCell& cell(int row, int column) const { return cells[index(row, column)]; }
  ScreenCell& cell(int row, int column) { return cells[index(row, column)]; }
  const ScreenCell& overlayCell(int row, int column) const {
    return overlay[(row - 1) * kGraphicsColumns + (column - 1)];
  }
  ScreenCell& overlayCell(int row, int column) {
    return overlay[(row - 1) * kGraphicsColumns + (column - 1)];
  }

  // Pixel value 0-3 at (x, y) of the interlaced frame buffer, 0-based.
  int pixel(int x, int y) const {
    return (frameBuffer[frameBufferOffset(x, y)] >> frameBufferShift(x)) & 3;
  }

 private:
  int index(int row, int column) const { return (row - 1) * columns + (column - 1); }
};

// Whether anything on the display blinks (a text cell with the blink bit set), so that a
// back-end knows whether the blink phase matters at all.
inline bool showsBlinkingCells(const DisplayState& display) {
  if (display.mode != DisplayMode::Text) return false;
  const int columns = display.columns == 80 ? 80 : 40;
  const auto end = display.cells.begin() + DisplayState::kRows * columns;
  return std::any_of(display.cells.begin(), end,
                     [](const ScreenCell& cell) { return blinks(cell.attribute); });
}

}  // namespace rivuk
