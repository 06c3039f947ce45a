/*
 * Writes text into the display's cells through a cursor and scrolls the window when a line ends at
 * its bottom. Printing goes through putChar and advanceLine; a full row leaves the wrap pending
 * until the next character or line end needs the new row. putChar leaves raising the display's
 * version to its callers.
 */
#include "console/text_screen.h"

#include <algorithm>

namespace rivuk {

std::string repeatChar(int count, int code) {
  // A negative count would turn into a huge size below.
  if (count <= 0) return {};
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code & 0xFF));
}

void TextScreen::setTextMode(int columns) {
  // When this mode is already shown, the contents, colours and cursor stay as they are.
  if (display_.mode == DisplayMode::Text && display_.columns == columns) return;
  display_.mode = DisplayMode::Text;
  display_.columns = columns;
  display_.cells.fill(ScreenCell{32, 7});
  display_.overlay.fill(ScreenCell{0, 0});
  foreground_ = 7;
  background_ = 0;
  attribute_ = 7;
  display_.border = 0;
  display_.cursorRow = 1;
  display_.cursorColumn = 1;
  removeTapTargets();
  changed();
}

void TextScreen::setColors(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
  attribute_ = textAttribute(foreground, background);
}

void TextScreen::setColors(int foreground, int background, int border) {
  setColors(foreground, background);
  display_.border = static_cast<std::uint8_t>(border);
  changed();
}

void TextScreen::clear() {
  std::fill_n(display_.cells.begin(), DisplayState::kRows * display_.columns,
              ScreenCell{32, attribute_});
  display_.cursorRow = kWindowTop;
  display_.cursorColumn = 1;
  removeTapTargets();
  changed();
}

void TextScreen::locate(int row, int column) {
  display_.cursorRow = row;
  display_.cursorColumn = column;
}

void TextScreen::printText(std::string_view text) {
  if (text.empty()) return;
  const int free = display_.columns - display_.cursorColumn + 1;
  // Text too long for the rest of the row starts on a new one: at column 31 of 40, 10 characters
  // fit and 11 move down.
  if (static_cast<int>(text.size()) > free && display_.cursorColumn != 1) advanceLine();
  for (const char c : text) putChar(static_cast<std::uint8_t>(c));
  changed();
}

void TextScreen::printLine(std::string_view text) {
  printText(text);
  advanceLine();
}

void TextScreen::skipColumns(int count) {
  // Whole rows drop out: on 40 columns, 45 gives 5 blanks and 40 gives none.
  const int blanks = std::max(count, 0) % display_.columns;
  for (int i = 0; i < blanks; ++i) putChar(32);
  if (blanks > 0) changed();
}

void TextScreen::putChar(std::uint8_t code) {
  if (wrapPending()) advanceLine();
  display_.cell(display_.cursorRow, display_.cursorColumn) = ScreenCell{code, attribute_};
  ++display_.cursorColumn;
}

void TextScreen::advanceLine() {
  display_.cursorColumn = 1;
  // A line end on row 25, outside the window, also scrolls the window and puts the cursor on row
  // 24.
  const int row = std::min(display_.cursorRow, kWindowBottom);
  if (row < kWindowBottom) {
    display_.cursorRow = row + 1;
  } else {
    scrollWindow();
    display_.cursorRow = kWindowBottom;
  }
}

void TextScreen::scrollWindow() {
  const int width = display_.columns;
  auto first = display_.cells.begin() + (kWindowTop - 1) * width;
  auto last = display_.cells.begin() + kWindowBottom * width;
  // The ranges overlap; copying forward works because the destination starts before the source.
  std::copy(first + width, last, first);
  std::fill(last - width, last, ScreenCell{32, attribute_});
  changed();
}

}  // namespace rivuk
