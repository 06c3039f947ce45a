#pragma once
// Rows of the display read back as text, so that expectations read like the screen.

#include <string>

#include "platform/display_state.h"

namespace rivuk {

// One row of the 40 x 25 grid laid over the graphics screen; empty cells read ".".
inline std::string overlayRow(const DisplayState& d, int row) {
  std::string s;
  for (int c = 1; c <= DisplayState::kGraphicsColumns; ++c) {
    const std::uint8_t code = d.overlayCell(row, c).code;
    s += code == 0 ? '.' : static_cast<char>(code);
  }
  return s;
}

// One row of the text screen, every cell's code.
inline std::string textRow(const DisplayState& d, int row) {
  std::string s;
  for (int c = 1; c <= d.columns; ++c) s += static_cast<char>(d.cell(row, c).code);
  return s;
}

// `s` filled out to a 40-column row.
inline std::string padded(std::string s, char fill = '.') {
  s.resize(DisplayState::kGraphicsColumns, fill);
  return s;
}

}  // namespace rivuk
