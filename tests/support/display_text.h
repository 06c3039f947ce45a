#pragma once
// Rows of the display read back as text, so that expectations read like the screen.

#include <gtest/gtest.h>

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

// The blue graphics screen of the title with a one-line failure report written from its second
// row, wrapped over two rows of 40 columns, one empty row, then the key prompt.
inline void expectReportOnBlueScreen(const DisplayState& d, const std::string& report) {
  EXPECT_EQ(d.mode, DisplayMode::Graphics);
  EXPECT_EQ(d.backgroundColor, 1);
  EXPECT_EQ(overlayRow(d, 1), padded(""));
  EXPECT_EQ(overlayRow(d, 2), report.substr(0, 40));
  EXPECT_EQ(overlayRow(d, 3), padded(report.substr(40)));
  EXPECT_EQ(overlayRow(d, 4), padded(""));
  EXPECT_EQ(overlayRow(d, 5), padded("Hit any key to return to system"));
}

}  // namespace rivuk
