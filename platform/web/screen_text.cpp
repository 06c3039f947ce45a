/*
 * Writes the character cells of a display state as lines of UTF-8. screenText() picks the cells
 * and the row width by display mode, and appendRow() trims and converts each row; Host mode gives
 * an empty string.
 */
#include "platform/web/screen_text.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

void appendRow(std::string& out, const ScreenCell* cells, int columns) {
  int end = columns;
  const auto blank = [](const ScreenCell& cell) {
    return cell.code == 0 || glyphFor(cell.code) == U' ';
  };
  while (end > 0 && blank(cells[end - 1])) --end;
  for (int column = 0; column < end; ++column) {
    appendUtf8(out, cells[column].code == 0 ? U' ' : glyphFor(cells[column].code));
  }
}

}  // namespace

std::string screenText(const DisplayState& display) {
  std::string out;
  if (display.mode == DisplayMode::Host) return out;
  const bool text = display.mode == DisplayMode::Text;
  // A text screen of any width but 80 is read as 40 columns, which is also the step from row to
  // row.
  const int columns = text ? (display.columns == 80 ? 80 : 40) : DisplayState::kGraphicsColumns;
  const ScreenCell* cells = text ? display.cells.data() : display.overlay.data();
  for (int row = 0; row < DisplayState::kRows; ++row) {
    // The break goes before a row, so blank rows between written ones keep their line.
    if (row > 0) out += '\n';
    appendRow(out, cells + row * columns, columns);
  }
  // Rows left blank at the bottom say nothing.
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace rivuk
