#include "platform/terminal/teletype.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

// The column after the last cell of `row` that shows something; 1 for an empty row.
int endOfText(const DisplayState& display, int row) {
  for (int column = display.columns; column >= 1; --column) {
    if (glyphFor(display.cell(row, column).code) != U' ') return column + 1;
  }
  return 1;
}

void newLine(std::string& out, TeletypePosition& written) {
  out += "\r\n";
  written.terminalColumn = 0;
}

}  // namespace

std::string teletypeUpdate(const DisplayState& display, TeletypePosition& written, int wrapAt) {
  std::string out;
  const int lastRow = std::clamp(display.cursorRow, 1, DisplayState::kRows);
  while (written.row <= lastRow) {
    const int row = written.row;
    // On the cursor's row, up to the cursor (a prompt's trailing blank included); on the rows
    // before it, up to the end of their text.
    const int end = row == lastRow ? std::min(display.cursorColumn, display.columns + 1)
                                   : endOfText(display, row);
    for (; written.column < end; ++written.column) {
      if (wrapAt > 0 && written.terminalColumn == wrapAt) newLine(out, written);
      appendUtf8(out, glyphFor(display.cell(row, written.column).code));
      ++written.terminalColumn;
    }
    if (row == lastRow) break;
    newLine(out, written);
    ++written.row;
    written.column = 1;
  }
  return out;
}

}  // namespace rivuk
