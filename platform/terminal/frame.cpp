/*
 * Composes the character cells a terminal should show for a display state. composeFrame takes one
 * of three paths: host text clipped to the terminal, a notice when the screen does not fit, or the
 * full screen centred in a border-coloured fill. Graphics cells are reduced to two colours, one
 * for each half of the cell. gridCellAt uses the same area and origin to turn a terminal position
 * back into a screen cell, so the two must keep sharing screenArea and screenOrigin.
 */
#include "platform/terminal/frame.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/display_rules.h"

namespace rivuk {
namespace {

constexpr int kCellPixels = 8;
constexpr int kHalfCellPixels = 4;
constexpr char32_t kUpperHalfBlock = U'▀';
constexpr char32_t kLowerHalfBlock = U'▄';

// Makes the area of `frame` `area` cells from `origin`, each `cell`.
void setArea(TerminalFrame& frame, TerminalSize origin, TerminalSize area, FrameCell cell) {
  // The cells are allocated here, so this must run before anything writes into the area.
  frame.origin = origin;
  frame.area = area;
  frame.cells.assign(static_cast<std::size_t>(area.rows * area.columns), cell);
}

void putText(TerminalFrame& frame, int row, const std::string& text) {
  // Lines outside the area are dropped: in a terminal of two rows the third line of the notice is
  // not shown.
  if (row < frame.origin.rows || row >= frame.origin.rows + frame.area.rows) return;
  // Text wider than the terminal loses its end, which also keeps `left` from going negative.
  const int length = std::min(static_cast<int>(text.size()), frame.size.columns);
  const int left = (frame.size.columns - length) / 2;
  for (int i = 0; i < length; ++i) {
    frame.areaCell(row, left + i).glyph =
        static_cast<char32_t>(static_cast<unsigned char>(text[i]));
  }
}

void composeNotice(TerminalFrame& frame, TerminalSize needed) {
  const std::string lines[] = {
      "Please enlarge the terminal",
      "to at least " + std::to_string(needed.columns) + " x " + std::to_string(needed.rows),
      "(it is " + std::to_string(frame.size.columns) + " x " + std::to_string(frame.size.rows) +
          " now)",
  };
  constexpr int kLines = 3;
  // With 24 rows the notice starts at row 10, counted from 0; with fewer than three it starts at
  // row 0.
  const int top = std::max(0, (frame.size.rows - kLines) / 2);
  setArea(frame, {top, 0}, {std::min(kLines, frame.size.rows - top), frame.size.columns}, {});
  for (int i = 0; i < kLines; ++i) putText(frame, top + i, lines[i]);
}

// Before the guide takes the display over, and when it could not: console text shows in the
// terminal's own colours from the top-left corner, as a shell would show it.
void composeHost(TerminalFrame& frame, const DisplayState& display) {
  // Takes the smaller of terminal and screen, so a small terminal clips the text at the right and
  // bottom instead of getting the notice.
  const int rows = std::min(frame.size.rows, DisplayState::kRows);
  const int columns = std::min(frame.size.columns, display.columns);
  setArea(frame, {0, 0}, {rows, columns}, {});
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      frame.areaCell(row, column).glyph = glyphFor(display.cell(row + 1, column + 1).code);
    }
  }
}

FrameCell textCell(const ScreenCell& cell, bool blinkVisible) {
  FrameCell out;
  out.glyph = glyphFor(cell.code);
  out.foreground = cell.attribute & 0x0F;
  out.background = (cell.attribute >> 4) & 0x07;
  // The glyph stays in the cell and is hidden by taking the background colour.
  if (blinks(cell.attribute) && !blinkVisible) out.foreground = out.background;
  return out;
}

FrameCell graphicsCell(const DisplayState& display, int row, int column) {
  const ScreenCell& text = display.overlayCell(row, column);
  // Text replaces both halves of the cell, so pixels beneath it do not show, even around a space.
  if (text.code != 0) {
    return {glyphFor(text.code), pixelValueColor(display, text.attribute & 3),
            display.backgroundColor};
  }
  const HalfBlock half = halfBlockAt(display, row, column);
  if (half.top == half.bottom) return {U' ', half.top, half.bottom};
  // The brighter colour goes to the foreground, which is the one a terminal of eight
  // colours can still brighten.
  if (half.bottom >= 8 && half.top < 8) return {kLowerHalfBlock, half.bottom, half.top};
  return {kUpperHalfBlock, half.top, half.bottom};
}

}  // namespace

TerminalSize keptSize(TerminalSize size) {
  return {std::clamp(size.rows, 0, kLargestTerminalSide),
          std::clamp(size.columns, 0, kLargestTerminalSide)};
}

int dominantPixelValue(const DisplayState& display, int x, int y) {
  std::array<int, 4> counts{};
  for (int dy = 0; dy < kHalfCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) ++counts[display.pixel(x + dx, y + dy)];
  }
  int best = 0;
  for (int value = 1; value < 4; ++value) {
    // A tie goes to the higher value: of the 32 pixels, 16 of value 0 and 16 of value 2 give 2. A
    // drawing that fills half the block therefore wins over the background.
    if (counts[value] >= counts[best]) best = value;
  }
  return best;
}

std::uint8_t pixelValueColor(const DisplayState& display, int value) {
  return static_cast<std::uint8_t>(graphicsValueColor(display.backgroundColor, value));
}

HalfBlock halfBlockAt(const DisplayState& display, int row, int column) {
  // Cells count from 1 and pixels from 0: row 2, column 3 starts at x = 16, y = 8, and its lower
  // half at y = 12.
  const int x = (column - 1) * kCellPixels;
  const int y = (row - 1) * kCellPixels;
  return {pixelValueColor(display, dominantPixelValue(display, x, y)),
          pixelValueColor(display, dominantPixelValue(display, x, y + kHalfCellPixels))};
}

TerminalSize screenArea(const DisplayState& display) {
  const int columns =
      display.mode == DisplayMode::Graphics ? DisplayState::kGraphicsColumns : display.columns;
  return {DisplayState::kRows, columns};
}

bool screenFits(const DisplayState& display, TerminalSize size) {
  const TerminalSize area = screenArea(display);
  return size.rows >= area.rows && size.columns >= area.columns;
}

TerminalSize screenOrigin(const DisplayState& display, TerminalSize size) {
  const TerminalSize area = screenArea(display);
  // An odd leftover row or column goes to the bottom or right: 30 rows leave 2 above and 3 below.
  // The origin can be negative when the screen does not fit, so both callers here test screenFits
  // first.
  return {(size.rows - area.rows) / 2, (size.columns - area.columns) / 2};
}

std::optional<GridPress> gridCellAt(const DisplayState& display, TerminalSize size, int row,
                                    int column) {
  if (display.mode == DisplayMode::Host || !screenFits(display, size)) return std::nullopt;
  if (row < 1 || row > size.rows || column < 1 || column > size.columns) return std::nullopt;
  const TerminalSize area = screenArea(display);
  const TerminalSize origin = screenOrigin(display, size);
  // The origin counts the rows and columns before the screen, so subtracting it from a position
  // counted from 1 gives a cell also counted from 1: with 2 rows above, terminal row 3 is cell row
  // 1. Presses in the margin fall outside the range and are refused below.
  const GridPress cell{row - origin.rows, column - origin.columns};
  if (cell.row < 1 || cell.row > area.rows || cell.column < 1 || cell.column > area.columns)
    return std::nullopt;
  return cell;
}

TerminalFrame composeFrame(const DisplayState& display, TerminalSize size, bool blinkVisible) {
  TerminalFrame frame;
  // Negative sizes become 0, so the areas derived from them never have a negative cell count.
  frame.size = {std::max(size.rows, 0), std::max(size.columns, 0)};
  if (display.mode == DisplayMode::Host) {
    composeHost(frame, display);
    return frame;
  }

  const TerminalSize area = screenArea(display);
  if (!screenFits(display, frame.size)) {
    frame.tooSmall = true;
    composeNotice(frame, area);
    return frame;
  }

  const bool graphics = display.mode == DisplayMode::Graphics;
  const std::uint8_t border = graphics ? display.backgroundColor : display.border;
  frame.fill = {U' ', border, border};
  const TerminalSize origin = screenOrigin(display, frame.size);
  setArea(frame, origin, area, frame.fill);
  for (int row = 1; row <= area.rows; ++row) {
    for (int column = 1; column <= area.columns; ++column) {
      // The loop counts from 1 to suit the display's cells, while the frame's cells start at 0 and
      // are packed at the area's width, not the terminal's.
      frame.cells[static_cast<std::size_t>((row - 1) * area.columns + column - 1)] =
          graphics ? graphicsCell(display, row, column)
                   : textCell(display.cell(row, column), blinkVisible);
    }
  }
  return frame;
}

}  // namespace rivuk
