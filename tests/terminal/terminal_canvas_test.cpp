#include "platform/terminal/terminal_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rivuk {
namespace {

std::unique_ptr<TerminalCanvas> openCanvas(const char* term, TerminalSize size = {25, 40}) {
  ::unsetenv("COLORTERM");
  std::string error;
  auto canvas = TerminalCanvas::open(term, size, error);
  EXPECT_TRUE(canvas) << error;
  return canvas;
}

TerminalFrame filled(TerminalSize size, FrameCell cell) {
  TerminalFrame frame;
  frame.size = size;
  frame.cells.assign(static_cast<std::size_t>(size.rows * size.columns), cell);
  return frame;
}

TEST(TerminalCanvas, WhatTheEntrySaysAndNothingWrittenBeforeTheFirstFrame) {
  const auto colour = openCanvas("xterm-256color");
  ASSERT_TRUE(colour);
  EXPECT_TRUE(colour->colors());
  EXPECT_EQ(colour->depth(), ColorDepth::Sixteen);
  EXPECT_EQ(colour->size(), (TerminalSize{25, 40}));
  EXPECT_EQ(colour->cursorTo(24, 0), "\x1b[25;1H");
  // ncurses' own start (the alternate screen among it) is never sent: the modes are ours.
  const std::string first = colour->update();
  EXPECT_EQ(first.find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(colour->update(), "") << "nothing has changed";
}

TEST(TerminalCanvas, AnEntryWithoutColoursOrWithoutCursorAddressing) {
  {
    const auto mono = openCanvas("vt100");
    ASSERT_TRUE(mono);
    EXPECT_FALSE(mono->colors());
    EXPECT_TRUE(mono->wrapsAtRightEdge());
  }
  std::string error;
  EXPECT_FALSE(TerminalCanvas::open("dumb", {25, 40}, error));
  EXPECT_NE(error.find("TERM=dumb cannot place text"), std::string::npos) << error;
  EXPECT_FALSE(TerminalCanvas::open("", {25, 40}, error) == nullptr) << "a fallback: " << error;
}

TEST(TerminalCanvas, BlanksAreErasedWhateverForegroundTheyHad) {
  const auto canvas = openCanvas("xterm-256color");
  ASSERT_TRUE(canvas);
  canvas->update();
  // Blanks on blue whose foregrounds differ from cell to cell, as a cleared text screen's do.
  TerminalFrame frame = filled({25, 40}, FrameCell{U' ', 14, 1});
  for (std::size_t i = 0; i < frame.cells.size(); i += 2) frame.cells[i].foreground = 15;
  frame.at(3, 3) = FrameCell{U'A', 15, 1};
  canvas->paint(frame);
  const std::string bytes = canvas->update();
  EXPECT_LT(bytes.size(), 120u) << "the blanks were written one by one";
  EXPECT_EQ(bytes.find("    "), std::string::npos);
  EXPECT_NE(bytes.find('A'), std::string::npos);

  // A repaint forced draws it all again.
  canvas->forceRepaint();
  canvas->paint(frame);
  EXPECT_NE(canvas->update().find('A'), std::string::npos);
}

}  // namespace
}  // namespace rivuk
