#include "platform/terminal/frame.h"

#include <gtest/gtest.h>

#include <string>

namespace rivuk {
namespace {

DisplayState textScreen() {
  DisplayState d;
  d.mode = DisplayMode::Text;
  d.columns = 40;
  d.border = 1;
  for (auto& cell : d.cells) cell = {32, 0x1F};
  return d;
}

DisplayState graphicsScreen() {
  DisplayState d;
  d.mode = DisplayMode::Graphics;
  d.backgroundColor = 1;
  d.overlay.fill({0, 0});  // no console text yet, as after the switch into this screen
  return d;
}

void setPixel(DisplayState& d, int x, int y, int value) {
  const int byte = 8192 * (y % 2) + 80 * (y / 2) + x / 4;
  const int shift = 6 - 2 * (x % 4);
  d.frameBuffer[byte] = static_cast<std::uint8_t>((d.frameBuffer[byte] & ~(3 << shift)) |
                                                  (value << shift));
}

// Sets `count` pixels of the 8 x 4 half cell at (x, y) to `value`, row by row.
void paintHalf(DisplayState& d, int x, int y, int count, int value) {
  for (int i = 0; i < count; ++i) setPixel(d, x + i % 8, y + i / 8, value);
}

std::string rowText(const TerminalFrame& f, int row, int from, int length) {
  std::string s;
  for (int c = from; c < from + length; ++c) s += static_cast<char>(f.at(row, c).glyph);
  return s;
}

TEST(TerminalFrame, AScreenOfTheTerminalsOwnSizeFillsIt) {
  DisplayState d = textScreen();
  d.cell(1, 1) = {'R', 0x1F};
  d.cell(25, 40) = {'Z', 0x3E};
  const TerminalFrame f = composeFrame(d, {25, 40}, true);
  EXPECT_FALSE(f.tooSmall);
  EXPECT_EQ(f.at(0, 0), (FrameCell{U'R', 15, 1}));
  EXPECT_EQ(f.at(24, 39), (FrameCell{U'Z', 14, 3}));
}

TEST(TerminalFrame, TheScreenIsCentredWithTheBorderAroundIt) {
  DisplayState d = textScreen();
  d.border = 4;
  d.cell(1, 1) = {'A', 0x1F};
  const TerminalFrame f = composeFrame(d, {30, 81}, true);
  // 5 spare rows and 41 spare columns: 2 above, 20 to the left.
  EXPECT_EQ(f.at(2, 20), (FrameCell{U'A', 15, 1}));
  EXPECT_EQ(f.at(0, 0), (FrameCell{U' ', 4, 4}));
  EXPECT_EQ(f.at(2, 19), (FrameCell{U' ', 4, 4}));
  EXPECT_EQ(f.at(26, 59), (FrameCell{U' ', 15, 1}));
  EXPECT_EQ(f.at(27, 59), (FrameCell{U' ', 4, 4}));
  EXPECT_EQ(f.at(2, 60), (FrameCell{U' ', 4, 4}));
}

TEST(TerminalFrame, CodesShowTheirCodePageGlyphs) {
  DisplayState d = textScreen();
  const std::pair<std::uint8_t, char32_t> cases[] = {
      {255, U' '}, {0, U' '}, {1, U'☺'}, {0x7F, U'⌂'}, {0x82, U'é'},
      {0xB3, U'│'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE3, U'π'}, {0xFE, U'■'}};
  int column = 1;
  for (const auto& [code, glyph] : cases) d.cell(3, column++) = {code, 0x1F};
  const TerminalFrame f = composeFrame(d, {25, 40}, true);
  column = 0;
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(f.at(2, column++).glyph, glyph) << "code " << int(code);
  }
}

TEST(TerminalFrame, BlinkingCellsShowTheirGlyphInTheBackgroundColourWhenOff) {
  DisplayState d = textScreen();
  EXPECT_FALSE(showsBlinkingCells(d));
  d.cell(5, 5) = {'*', 0x9E};  // blinking yellow on blue
  EXPECT_TRUE(showsBlinkingCells(d));
  EXPECT_EQ(composeFrame(d, {25, 40}, true).at(4, 4), (FrameCell{U'*', 14, 1}));
  EXPECT_EQ(composeFrame(d, {25, 40}, false).at(4, 4), (FrameCell{U'*', 1, 1}));
  // Cells that do not blink are the same in both phases.
  EXPECT_EQ(composeFrame(d, {25, 40}, false).at(4, 5), (FrameCell{U' ', 15, 1}));
}

TEST(TerminalFrame, ATerminalTooSmallShowsTheNoticeInstead) {
  for (const TerminalSize size : {TerminalSize{24, 40}, TerminalSize{25, 39}, TerminalSize{10, 30}}) {
    const TerminalFrame f = composeFrame(textScreen(), size, true);
    EXPECT_TRUE(f.tooSmall);
    std::string all;
    for (int r = 0; r < size.rows; ++r) all += rowText(f, r, 0, size.columns) + "\n";
    EXPECT_NE(all.find("at least 40 x 25"), std::string::npos) << all;
    EXPECT_EQ(f.at(0, 0).background, kDefaultColor);
  }
  DisplayState wide = textScreen();
  wide.columns = 80;
  EXPECT_TRUE(composeFrame(wide, {25, 79}, true).tooSmall);
  EXPECT_FALSE(composeFrame(wide, {25, 80}, true).tooSmall);
  // A terminal too narrow even for the notice still gets what fits, and nothing breaks.
  EXPECT_TRUE(composeFrame(textScreen(), {1, 5}, true).tooSmall);
  EXPECT_TRUE(composeFrame(textScreen(), {0, 0}, true).cells.empty());
}

TEST(TerminalFrame, EachHalfCellTakesTheValueCoveringMostOfIt) {
  struct Case {
    int ones, threes;  // pixels of value 1, then of value 3, the rest value 0
    int expected;
  };
  const Case cases[] = {
      {0, 0, 0}, {32, 0, 1}, {17, 0, 1}, {15, 0, 0},
      {16, 0, 1},   // a tie goes to the higher value
      {10, 12, 3},  // 10 zeros, 10 ones, 12 threes
      {12, 10, 1},  // 10 zeros, 12 ones, 10 threes
  };
  for (const Case& c : cases) {
    DisplayState d = graphicsScreen();
    paintHalf(d, 8, 4, c.ones, 1);
    for (int i = 0; i < c.threes; ++i) setPixel(d, 8 + (c.ones + i) % 8, 4 + (c.ones + i) / 8, 3);
    EXPECT_EQ(dominantPixelValue(d, 8, 4), c.expected) << c.ones << " ones, " << c.threes << " threes";
    EXPECT_EQ(dominantPixelValue(d, 8, 0), 0);  // the half above is untouched
  }
}

TEST(TerminalFrame, ThePictureIsDrawnInHalfBlocksOverTheBackground) {
  DisplayState d = graphicsScreen();
  paintHalf(d, 0, 0, 32, 3);    // cell (1,1): top bright white, bottom background
  paintHalf(d, 8, 4, 32, 2);    // cell (1,2): top background, bottom light magenta
  paintHalf(d, 16, 0, 32, 1);   // cell (1,3): light cyan over bright white
  paintHalf(d, 16, 4, 32, 3);
  paintHalf(d, 24, 0, 32, 1);   // cell (1,4): light cyan all over
  paintHalf(d, 24, 4, 32, 1);
  EXPECT_EQ(halfBlockAt(d, 1, 1), (HalfBlock{15, 1}));
  EXPECT_EQ(halfBlockAt(d, 1, 2), (HalfBlock{1, 13}));
  const TerminalFrame f = composeFrame(d, {25, 40}, true);
  EXPECT_EQ(f.at(0, 0), (FrameCell{U'▀', 15, 1}));
  EXPECT_EQ(f.at(0, 1), (FrameCell{U'▄', 13, 1}));  // the bright colour takes the foreground
  EXPECT_EQ(f.at(0, 2), (FrameCell{U'▀', 11, 15}));
  EXPECT_EQ(f.at(0, 3), (FrameCell{U' ', 11, 11}));
  EXPECT_EQ(f.at(0, 4), (FrameCell{U' ', 1, 1}));
  // The last cell of the picture reads the last pixel rows of both banks.
  paintHalf(d, 312, 196, 32, 2);
  EXPECT_EQ(halfBlockAt(d, 25, 40), (HalfBlock{1, 13}));
}

TEST(TerminalFrame, ConsoleTextOverThePictureIsReadableText) {
  DisplayState d = graphicsScreen();
  paintHalf(d, 0, 8, 32, 3);
  paintHalf(d, 0, 12, 32, 3);
  d.overlayCell(2, 1) = {'F', 3};
  d.overlayCell(2, 2) = {' ', 3};
  const TerminalFrame f = composeFrame(d, {27, 42}, true);
  EXPECT_EQ(f.at(2, 1), (FrameCell{U'F', 15, 1}));
  EXPECT_EQ(f.at(2, 2), (FrameCell{U' ', 15, 1}));
  EXPECT_EQ(f.at(1, 1), (FrameCell{U' ', 1, 1}));
  // The border is the background colour.
  EXPECT_EQ(f.at(0, 0), (FrameCell{U' ', 1, 1}));
  EXPECT_EQ(f.at(26, 41), (FrameCell{U' ', 1, 1}));
}

TEST(TerminalFrame, TheHostModeShowsConsoleTextInTheTerminalsColours) {
  DisplayState d;
  d.cell(2, 1) = {'F', 7};
  d.cell(2, 2) = {'i', 7};
  const TerminalFrame f = composeFrame(d, {30, 100}, true);
  EXPECT_FALSE(f.tooSmall);
  EXPECT_EQ(f.at(1, 0), (FrameCell{U'F', kDefaultColor, kDefaultColor}));
  EXPECT_EQ(rowText(f, 1, 0, 2), "Fi");
  EXPECT_EQ(f.at(29, 99), FrameCell{});
  EXPECT_EQ(composeFrame(d, {3, 10}, true).at(1, 0).glyph, U'F');
}

}  // namespace
}  // namespace rivuk
