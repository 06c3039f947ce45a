/*
 * Prints, moves the cursor and switches modes on a TextScreen, then reads the cells, border and
 * cursor that result. The TextScreen writes into a DisplayState that the tests also read, and
 * sometimes change, directly. Rows and columns count from 1, and a full row leaves the cursor one
 * column past the edge, a pending wrap that moves down when more text comes. Colours apply to what
 * is written after they are set, so the order of setColors, clear and print matters.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace rivuk {
namespace {

// A fresh 40-column screen in bright white on blue, every cell (32, 0x1F).
struct Screen {
  // Must stay ahead of text: members are initialised in the order of declaration, and text is
  // built on this display.
  DisplayState display;
  TextScreen text{display};
  Screen() {
    // The mode comes first because switching resets the colours to attribute 7. clear then fills
    // the cells with the colours just set: background 1 and foreground 15 give 0x1F.
    text.setTextMode(40);
    text.setColors(15, 1, 1);
    text.clear();
  }
  ScreenCell at(int row, int column) const { return display.cell(row, column); }
  // The codes of one row as text, for readable expectations.
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= display.columns; ++c) s += static_cast<char>(at(r, c).code);
    return s;
  }
};

// The digits repeat every ten, so a cell tells which code landed in it: the 40th is '9', the 41st
// '0' and the 42nd '1'.
std::string digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

// One action on a fresh Screen, whose cursor stands at 1,1, and the place where the cursor must
// end. Column 41 stands for a pending wrap.
struct CursorCase {
  const char* name;
  std::function<void(TextScreen&)> act;
  int row, column;
};

// How GoogleTest names a case in its output: by what it does, not by its bytes.
void PrintTo(const CursorCase& c, std::ostream* out) {
  *out << c.name << " (ends at " << c.row << "," << c.column << ")";
}

class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, EndsWhereTheRulesSay) {
  Screen s;
  GetParam().act(s.text);
  EXPECT_EQ(s.text.cursorRow(), GetParam().row);
  EXPECT_EQ(s.text.cursorColumn(), GetParam().column);
}

// The fit rule: a text that would pass column 40 starts on the next row unless the cursor is in
// column 1. Eleven codes from column 30 end in column 40 and stay; from 31 they would need column
// 41, so they move down and end at 6,12. Sixty codes from column 1 are split as 40 and 20.
// skipColumns takes its count modulo the width, so 41 writes one blank, and it does not move down
// first: five from column 39 fill 39 and 40, then 1 to 3 of the next row. The last lambda gives
// each test its case's name.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, Cursor,
    ::testing::Values(
        CursorCase{"BandOf160FillsFourRowsThenOneLineEnd",
                   [](TextScreen& t) { t.locate(1, 1); t.printLine(repeatChar(160, 255)); }, 5, 1},
        CursorCase{"FortyCodesLeaveTheWrapPending",
                   [](TextScreen& t) { t.locate(2, 1); t.printText(digits(40)); }, 2, 41},
        CursorCase{"FortyTwoCodesWrapIntoTheNextRow",
                   [](TextScreen& t) { t.locate(3, 1); t.printText(digits(42)); }, 4, 3},
        CursorCase{"ElevenCodesAtColumn31MoveDownFirst",
                   [](TextScreen& t) { t.locate(5, 31); t.printText(digits(11)); }, 6, 12},
        CursorCase{"ElevenCodesAtColumn30Fit",
                   [](TextScreen& t) { t.locate(5, 30); t.printText(digits(11)); }, 5, 41},
        CursorCase{"SixtyCodesFromColumnOneAreNotMovedDown",
                   [](TextScreen& t) { t.locate(5, 1); t.printText(digits(60)); }, 6, 21},
        CursorCase{"LineEndOnRow24Scrolls",
                   [](TextScreen& t) { t.locate(24, 1); t.printLine("x"); }, 24, 1},
        CursorCase{"LineEndOnRow25CountsAsRow24",
                   [](TextScreen& t) { t.locate(25, 1); t.printLine("x"); }, 24, 1},
        CursorCase{"EmptyTextKeepsThePendingWrap",
                   [](TextScreen& t) { t.locate(2, 1); t.printText(digits(40)); t.printText(""); },
                   2, 41},
        CursorCase{"LineEndAfterPendingWrapMovesOneRow",
                   [](TextScreen& t) { t.locate(2, 1); t.printLine(digits(40)); }, 3, 1},
        CursorCase{"LocateDropsThePendingWrap",
                   [](TextScreen& t) { t.locate(2, 1); t.printText(digits(40)); t.locate(3, 1); },
                   3, 1},
        CursorCase{"SkipFortyWritesNothing", [](TextScreen& t) { t.skipColumns(40); }, 1, 1},
        CursorCase{"SkipFortyOneWritesOne", [](TextScreen& t) { t.skipColumns(41); }, 1, 2},
        CursorCase{"SkipNegativeWritesNothing", [](TextScreen& t) { t.skipColumns(-3); }, 1, 1},
        CursorCase{"SkipIgnoresTheFitRule",
                   [](TextScreen& t) { t.locate(1, 39); t.skipColumns(5); }, 2, 4},
        CursorCase{"PrintLineEmptyIsABareLineEnd",
                   [](TextScreen& t) { t.locate(7, 9); t.printLine(""); }, 8, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextScreen, BandLeavesEveryCellBlankInTheCurrentColours) {
  Screen s;
  s.text.setColors(14, 3);
  s.text.locate(1, 1);
  s.text.printLine(repeatChar(160, 255));
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 40; ++c) EXPECT_EQ(s.at(r, c), (ScreenCell{255, 0x3E})) << r << "," << c;
  // The line end moves the cursor to row 5 but writes nothing there, so this cell keeps the
  // colours of the clear.
  EXPECT_EQ(s.at(5, 1), (ScreenCell{32, 0x1F}));
}

TEST(TextScreen, PendingWrapLeavesTheNextRowUntouched) {
  Screen s;
  s.text.locate(3, 1);
  s.text.printText("abc");
  s.text.locate(2, 1);
  // The 40th code fills row 2. If the wrap or a line end were carried out at once, row 3 could be
  // disturbed before the locate.
  s.text.printText(digits(40));
  s.text.locate(3, 1);
  EXPECT_EQ(s.row(3).substr(0, 3), "abc");
}

TEST(TextScreen, WrappedTextContinuesInColumnOne) {
  Screen s;
  s.text.locate(3, 1);
  s.text.printText(digits(42));
  EXPECT_EQ(s.at(3, 40).code, '9');
  EXPECT_EQ(s.at(4, 1).code, '0');
  EXPECT_EQ(s.at(4, 2).code, '1');
  EXPECT_EQ(s.at(4, 3).code, 32);
}

TEST(TextScreen, TextThatDoesNotFitStartsOnTheNextRow) {
  Screen s;
  s.text.locate(5, 31);
  s.text.printText("ABCDEFGHIJK");
  // The whole text moves down; no part of it is left in columns 31 to 40.
  EXPECT_EQ(s.row(5), std::string(40, ' '));
  EXPECT_EQ(s.row(6).substr(0, 11), "ABCDEFGHIJK");
}

// A line end on row 24 or 25 scrolls rows 1 to 24 up by one: "top" is lost, "second" takes its
// place and row 24 becomes blank. Row 25 stays outside the scrolled window.
TEST(TextScreen, ScrollMovesTheWindowAndKeepsRow25) {
  for (const int startRow : {24, 25}) {
    Screen s;
    s.text.locate(1, 1);
    s.text.printText("top");
    s.text.locate(2, 1);
    s.text.printText("second");
    s.text.locate(25, 1);
    s.text.printText("bottom");
    s.text.setColors(14, 3);
    s.text.locate(startRow, 10);
    s.text.printLine();
    EXPECT_EQ(s.row(1).substr(0, 6), "second") << startRow;
    EXPECT_EQ(s.row(25).substr(0, 6), "bottom") << startRow;
    EXPECT_EQ(s.at(24, 1), (ScreenCell{32, 0x3E})) << "new row in the current colours";
  }
}

TEST(TextScreen, SkipColumnsWritesBlanksInTheCurrentColours) {
  Screen s;
  s.text.locate(3, 1);
  s.text.printText("xyz");
  s.text.locate(3, 1);
  s.text.setColors(14, 3);
  s.text.skipColumns(1);
  // The skip overwrites the 'x' with a blank, so it is more than a cursor move. The 'y' behind it
  // stays.
  EXPECT_EQ(s.at(3, 1), (ScreenCell{32, 0x3E}));
  EXPECT_EQ(s.at(3, 2).code, 'y');
}

// Text on row 25 is cleared as well, though scrolling leaves that row alone. The border changes
// with the third argument of setColors; a call with two arguments keeps it.
TEST(TextScreen, ClearBlanksAll25RowsAndKeepsTheBorder) {
  DisplayState display;
  TextScreen text(display);
  text.setTextMode(40);
  text.locate(25, 5);
  text.printText("label");
  text.setColors(15, 1, 1);
  text.clear();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 40; ++c) ASSERT_EQ(display.cell(r, c), (ScreenCell{32, 0x1F}));
  EXPECT_EQ(display.border, 1);
  EXPECT_EQ(text.cursorRow(), 1);
  EXPECT_EQ(text.cursorColumn(), 1);
  text.setColors(14, 3);
  EXPECT_EQ(display.border, 1);
}

TEST(TextScreen, AttributeRule) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // The low four bits of the foreground stay in place, its bit 16 becomes the top bit, and the
  // background keeps three bits. 30 on 1 is 14 plus 16, so 0x0E + 0x10 + 0x80 = 0x9E. Background 9
  // turns into 1 and 15 into 7, which gives 0x19 and 0x77.
  for (const Case c : {Case{15, 1, 0x1F}, Case{14, 3, 0x3E}, Case{30, 1, 0x9E}, Case{9, 9, 0x19},
                       Case{16, 0, 0x80}, Case{7, 15, 0x77}}) {
    Screen s;
    s.text.setColors(c.foreground, c.background);
    s.text.printText("a");
    EXPECT_EQ(s.at(1, 1).attribute, c.attribute) << c.foreground << " on " << c.background;
  }
}

TEST(TextScreen, SetTextModeChangesNothingWhenAlreadyShown) {
  Screen s;
  s.text.locate(4, 7);
  s.text.printText("kept");
  // A copy taken before the call, so that the cells can be compared afterwards.
  const DisplayState before = s.display;
  s.text.setTextMode(40);
  EXPECT_EQ(s.display.cells, before.cells);
  EXPECT_EQ(s.display.border, 1);
  EXPECT_EQ(s.text.attribute(), 0x1F);
  EXPECT_EQ(s.text.cursorRow(), 4);
  // Column 7 plus the four codes of "kept": the cursor does not go home either.
  EXPECT_EQ(s.text.cursorColumn(), 11);
}

TEST(TextScreen, SetTextModeResetsWhenSwitching) {
  for (const DisplayMode from : {DisplayMode::Graphics, DisplayMode::Host}) {
    Screen s;
    s.text.printText("gone");
    // Changed behind the TextScreen's back. The reset still happens, so setTextMode goes by the
    // mode in the display state and not by a memory of its own last call.
    s.display.mode = from;
    s.text.setTextMode(40);
    EXPECT_EQ(s.display.mode, DisplayMode::Text);
    EXPECT_EQ(s.at(1, 1), (ScreenCell{32, 7}));
    EXPECT_EQ(s.display.border, 0);
    EXPECT_EQ(s.text.attribute(), 7);
    EXPECT_EQ(s.text.cursorRow(), 1);
    EXPECT_EQ(s.text.cursorColumn(), 1);
  }
  Screen s;
  // Another width counts as a switch even from text mode, so the border falls back from 1 to 0.
  s.text.setTextMode(80);
  EXPECT_EQ(s.display.columns, 80);
  EXPECT_EQ(s.display.border, 0);
}

TEST(TextScreen, EightyColumnsWrapAndSkipByTheirOwnWidth) {
  DisplayState display;
  TextScreen text(display);
  text.setTextMode(80);
  // One code more than a row holds: the 81st lands in column 1 of row 2 and the cursor ends in
  // column 2.
  text.printText(digits(81));
  EXPECT_EQ(text.cursorRow(), 2);
  EXPECT_EQ(text.cursorColumn(), 2);
  text.locate(5, 1);
  text.skipColumns(41);
  EXPECT_EQ(text.cursorColumn(), 42);
  // 80 modulo 80 is 0, so nothing is written, while the 41 before it, a single blank on a
  // 40-column screen, moved the full 41 columns.
  text.skipColumns(80);
  EXPECT_EQ(text.cursorColumn(), 42);
}

TEST(TextScreen, RepeatChar) {
  EXPECT_EQ(repeatChar(0, 255), "");
  EXPECT_EQ(repeatChar(-2, 65), "");
  // The code is cut to its low byte: 0x141 becomes 0x41, which is 'A'. Counts of zero or below
  // give an empty text.
  EXPECT_EQ(repeatChar(3, 0x141), "AAA");
  EXPECT_EQ(repeatChar(160, 255).size(), 160u);
}

TEST(TextScreen, KeyLabelsStayOff) {
  Screen s;
  s.text.hideKeyLabels();
  EXPECT_FALSE(s.text.keyLabelsVisible());
  // With the labels hidden, row 25 takes text like the other rows.
  s.text.locate(25, 1);
  s.text.printText("row 25 is ordinary");
  EXPECT_EQ(s.row(25).substr(0, 6), "row 25");
}

}  // namespace
}  // namespace rivuk
