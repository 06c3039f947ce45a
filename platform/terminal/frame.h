#pragma once
// What the terminal shows, cell by cell, worked out from the display state alone: the screen
// (40 or 80 by 25 cells) centred in the terminal with the border colour around it, the title
// picture reduced to half blocks, the console text over it, and the notice shown when the
// terminal is too small. Colours are still the display's own (CGA numbers); the painter
// turns them into the terminal's.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display_state.h"
#include "platform/keystroke.h"
#include "platform/terminal/terminal_colors.h"

namespace rivuk {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

struct FrameCell {
  char32_t glyph = U' ';
  std::uint8_t foreground = kDefaultColor;  // CGA 0-15 or kDefaultColor
  std::uint8_t background = kDefaultColor;
  friend bool operator==(const FrameCell&, const FrameCell&) = default;
};

// The largest side of a terminal the guide draws in: a terminal that says it has more rows or
// columns is drawn in as if it had this many (a terminal can report up to 65535 of either).
inline constexpr int kLargestTerminalSide = 4096;

// `size` with each side brought into 0 to kLargestTerminalSide.
TerminalSize keptSize(TerminalSize size);

// A terminal's cells, kept the way every frame of the guide is made: one cell (the border, or
// the terminal's own blank) everywhere, except in one area (the screen, the notice, the host's
// text), whose cells are kept one by one. So a frame costs the same whatever the terminal's
// size.
struct TerminalFrame {
  TerminalSize size;
  FrameCell fill;                // every cell outside the area
  TerminalSize origin;           // the area's top-left cell, 0-based
  TerminalSize area;             // the area's rows and columns
  std::vector<FrameCell> cells;  // the area's, row-major
  bool tooSmall = false;         // the notice is shown instead of the screen
  friend bool operator==(const TerminalFrame&, const TerminalFrame&) = default;

  bool inArea(int row, int column) const {
    return row >= origin.rows && row < origin.rows + area.rows && column >= origin.columns &&
           column < origin.columns + area.columns;
  }
  // Any cell of the terminal, by 0-based terminal row and column.
  const FrameCell& at(int row, int column) const {
    if (!inArea(row, column)) return fill;
    return cells[areaIndex(row, column)];
  }
  // A cell of the area, by 0-based terminal row and column: the cell must lie in the area.
  FrameCell& areaCell(int row, int column) { return cells[areaIndex(row, column)]; }

 private:
  std::size_t areaIndex(int row, int column) const {
    return static_cast<std::size_t>((row - origin.rows) * area.columns + column - origin.columns);
  }
};

// The two colours of one text cell of the graphics screen drawn as a half block: each half
// (8 pixels across, 4 down) takes the colour that covers most of it.
struct HalfBlock {
  std::uint8_t top = 0;
  std::uint8_t bottom = 0;
  friend bool operator==(const HalfBlock&, const HalfBlock&) = default;
};

// The pixel value (0-3) that covers most of the 8 x 4 pixels from (x, y); on a tie the
// higher value wins, so that thin bright lines of the picture stay visible.
int dominantPixelValue(const DisplayState& display, int x, int y);

// The half block of the text cell at 1-based (row, column) of the 40 x 25 grid, in colours.
HalfBlock halfBlockAt(const DisplayState& display, int row, int column);

// The colour a pixel value shows in: 0 the background colour, 1-3 light cyan, light magenta
// and bright white.
std::uint8_t pixelValueColor(const DisplayState& display, int value);

// Rows and columns of the screen area in this mode (25 by 40 or 80).
TerminalSize screenArea(const DisplayState& display);

// Whether the screen area fits a terminal of `size`; where it does not, the notice is shown.
bool screenFits(const DisplayState& display, TerminalSize size);

// The terminal cell (0-based) where the screen area's top-left cell stands: centred, the
// border colour around it.
TerminalSize screenOrigin(const DisplayState& display, TerminalSize size);

// The cell of the screen shown at a terminal cell (1-based, as mouse reports count), through
// the same centring; nullopt on the border around it, while the notice or the host's own
// screen is shown, and outside the terminal.
std::optional<GridPress> gridCellAt(const DisplayState& display, TerminalSize size, int row,
                                    int column);

// The whole terminal. In the host mode (before the guide has chosen a screen) the cells show
// in the terminal's own colours from the top-left corner. `blinkVisible` is the blink phase: in the off phase a blinking cell's
// glyph is drawn in its background colour.
TerminalFrame composeFrame(const DisplayState& display, TerminalSize size, bool blinkVisible);

}  // namespace rivuk
