/*
 * Draws bytes one at a time into the shared display state at its cursor and raises the display's
 * version once per write. write handles carriage return and line feed itself and passes other
 * bytes to put, which calls lineFeed at the right edge; lineFeed scrolls once the cursor is on the
 * last row. The mode decides whether overlay cells or text cells are touched.
 */
#include "console/console_output.h"

#include <algorithm>
#include <cstring>

#include "platform/display_rules.h"

namespace rivuk {
namespace {

// Frame-buffer bytes of one 8-pixel text row in each of the two interlaced banks: four pixel
// rows in each.
constexpr std::size_t kBankSize = kFrameBufferBankSize;
constexpr std::size_t kBankRowsBytes = kFrameBufferBankUsed;
constexpr std::size_t kTextRowBytes = 4 * kFrameBufferRowBytes;

}  // namespace

int ConsoleOutput::width() const {
  return display_.mode == DisplayMode::Graphics ? DisplayState::kGraphicsColumns
                                                : display_.columns;
}

void ConsoleOutput::write(std::string_view bytes) {
  // A cursor left at column 81 of an 80-column screen starts at 80, so put stays inside the row.
  display_.cursorColumn = std::min(display_.cursorColumn, width());
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code == '\r') {
      display_.cursorColumn = 1;
    } else if (code == '\n') {
      lineFeed();
    } else {
      put(code);
    }
  }
  ++display_.version;
}

void ConsoleOutput::put(std::uint8_t code) {
  const int row = display_.cursorRow;
  const int column = display_.cursorColumn;
  if (display_.mode == DisplayMode::Graphics) {
    display_.overlayCell(row, column) = ScreenCell{code, kGraphicsTextValue};
  } else {
    display_.cell(row, column).code = code;  // the cell keeps its colours
  }
  if (column < width()) {
    display_.cursorColumn = column + 1;
  } else {
    // The wrap is immediate: 80 characters and then "\r\n" on an 80-column screen leave an empty
    // row.
    display_.cursorColumn = 1;
    lineFeed();
  }
}

void ConsoleOutput::lineFeed() {
  if (display_.cursorRow < DisplayState::kRows) {
    ++display_.cursorRow;
  } else {
    scroll();
  }
}

void ConsoleOutput::scroll() {
  if (display_.mode == DisplayMode::Graphics) {
    auto& grid = display_.overlay;
    const int w = DisplayState::kGraphicsColumns;
    std::copy(grid.begin() + w, grid.end(), grid.begin());
    std::fill(grid.end() - w, grid.end(), ScreenCell{0, 0});
    // The picture moves up with the text: eight pixel rows are four in each bank. The ranges
    // overlap, hence memmove.
    for (std::size_t bank = 0; bank < 2; ++bank) {
      std::uint8_t* base = display_.frameBuffer.data() + bank * kBankSize;
      std::memmove(base, base + kTextRowBytes, kBankRowsBytes - kTextRowBytes);
      std::memset(base + kBankRowsBytes - kTextRowBytes, 0, kTextRowBytes);
    }
    return;
  }
  const int w = display_.columns;
  auto begin = display_.cells.begin();
  auto end = begin + DisplayState::kRows * w;
  // Read before the fill overwrites it: the blank row inherits these colours.
  const std::uint8_t attribute = display_.cell(DisplayState::kRows, 1).attribute;
  std::copy(begin + w, end, begin);
  std::fill(end - w, end, ScreenCell{32, attribute});
}

}  // namespace rivuk
