/*
 * Checks the rules that let a web page stand in for the guide's screen, keyboard and files, by
 * calling them directly with made-up sizes, screens and inputs. The first tests cover the canvas
 * and its grid, the names and answers of page files, and the text made from a screen. The input
 * tests first turn single browser inputs into events, then send whole queues through WebInputs,
 * which takes them from a callback and hands them out by arrival time. That callback reads two
 * globals, so a test must fill the queue and reset its position before taking.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/web/canvas_layout.h"
#include "platform/web/page_files.h"
#include "platform/web/screen_text.h"
#include "platform/web/web_input.h"

namespace rivuk {
namespace {

// The picture is 320 pixels wide and counts as 240 high at four by three, and the smaller of the
// two whole ratios wins: 1920 x 1080 gives 6 across but 4 down, so 4. One pixel short drops a
// whole step, as 1279 x 960 does, and the scale never falls below 1, even for an empty window.
TEST(CanvasScale, LargestWholeScaleThatFitsAtFourByThree) {
  struct Case {
    int width, height, expected;
  } cases[] = {
      {1280, 960, 4},  {1281, 961, 4},  {1279, 960, 3}, {1280, 959, 3},
      {1920, 1080, 4}, {3840, 2160, 9}, {640, 480, 2},  {320, 240, 1},
      {319, 240, 1},   {100, 50, 1},    {0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canvasScale(320, c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
  // At 640 wide the height to fit is 480, so the same window holds only half the scale.
  EXPECT_EQ(canvasScale(640, 1280, 960), 2);  // 80 columns
}

TEST(CanvasCell, PressesReadBackToTheCellsDrawnThere) {
  // At scale 4 a cell is 32 pixels wide and 38.4 rows high.
  EXPECT_EQ(canvasCellAt(1280, 960, 0, 0), (GridPress{1, 1}));
  // The row edge lies at 38.4, so y 38 is still in row 1 and y 39 is in row 2. A press names its
  // row first, then its column.
  EXPECT_EQ(canvasCellAt(1280, 960, 31, 38), (GridPress{1, 1}));
  EXPECT_EQ(canvasCellAt(1280, 960, 32, 39), (GridPress{2, 2}));
  EXPECT_EQ(canvasCellAt(1280, 960, 1279, 959), (GridPress{25, 40}));
  // Positions run from 0 to one less than the size, so x 1280 is already outside; an empty canvas
  // has no cells at all.
  EXPECT_EQ(canvasCellAt(1280, 960, 1280, 10), std::nullopt);
  EXPECT_EQ(canvasCellAt(1280, 960, -1, 10), std::nullopt);
  EXPECT_EQ(canvasCellAt(1280, 960, 10, 960), std::nullopt);
  EXPECT_EQ(canvasCellAt(0, 0, 0, 0), std::nullopt);
}

// A name with a slash, an empty name, ".." and a null pointer are all refused, so a caller may
// pass a null name.
TEST(PageFiles, OnlyPlainNamesComeFromThePage) {
  EXPECT_TRUE(isPageFile("TIMEOUT.DAT"));
  EXPECT_TRUE(isPageFile("SPRTTITL.PIC"));
  EXPECT_FALSE(isPageFile("/dev/null"));
  EXPECT_FALSE(isPageFile("data/TIMEOUT.DAT"));
  EXPECT_FALSE(isPageFile(""));
  EXPECT_FALSE(isPageFile(".."));
  EXPECT_FALSE(isPageFile(nullptr));
}

// Status 0 gets an error of its own, ENXIO. A redirect such as 301 counts as a failure like the
// server errors, not as an answer.
TEST(PageFiles, AnswersStandForTheErrorsOfOpeningAFile) {
  struct Case {
    int status, error;
  } cases[] = {
      {200, 0},      {204, 0},   {404, ENOENT}, {410, ENOENT}, {401, EACCES},
      {403, EACCES}, {0, ENXIO}, {500, EIO},    {503, EIO},    {301, EIO},
  };
  for (const Case& c : cases) EXPECT_EQ(pageFileError(c.status), c.error) << c.status;
}

TEST(ScreenText, RowsOfTheTextScreenAsUnicodeWithoutTrailingBlanks) {
  DisplayState display;
  display.mode = DisplayMode::Text;
  display.columns = 40;
  // Blanks are written to row 1 alone; the untouched cells of the other rows must read as blank
  // too.
  for (int column = 1; column <= 40; ++column) display.cell(1, column).code = ' ';
  const std::string row1 = "1.AMBERJACK";
  for (std::size_t i = 0; i < row1.size(); ++i) {
    display.cell(1, static_cast<int>(i) + 1).code = static_cast<std::uint8_t>(row1[i]);
  }
  display.cell(3, 2).code = 0xC4;  // a line drawing
  display.cell(3, 3).code = 0xFF;  // shows as a blank
  // Row 1 loses its 29 trailing blanks, the empty row 2 stays as an empty line, and nothing
  // follows the last row with text. In row 3 the code 0xFF counts as a trailing blank and goes.
  EXPECT_EQ(screenText(display), "1.AMBERJACK\n\n \u2500");
}

TEST(ScreenText, ConsoleTextOverTheGraphicsScreen) {
  DisplayState display;
  display.mode = DisplayMode::Graphics;
  EXPECT_EQ(screenText(display), "");
  const std::string report = "*Break*";
  for (std::size_t i = 0; i < report.size(); ++i) {
    display.overlayCell(2, static_cast<int>(i) + 3).code = static_cast<std::uint8_t>(report[i]);
  }
  // The overlay text keeps its place: an empty first line for row 1 and two blanks for the columns
  // before column 3.
  EXPECT_EQ(screenText(display), "\n  *Break*");
  display.mode = DisplayMode::Host;
  EXPECT_EQ(screenText(display), "");
}

// Rows and columns count from 1. Nothing wraps, so the text must fit in what is left of its row.
void write(DisplayState& display, int row, int column, std::string_view text, bool overlay) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    ScreenCell& cell = overlay ? display.overlayCell(row, at) : display.cell(row, at);
    cell.code = static_cast<std::uint8_t>(text[i]);
  }
}

// Read row by row, 16 would come straight after 1. The spoken text instead gathers the labels of
// both columns into one list sorted by number, each marked with a tab, where the first of them
// stood. Label 2 fills columns 2 to 21, so a single blank must be enough to part it from label 17.
TEST(SpokenText, NumberedLabelsAreAListInNumberOrderEachOnce) {
  DisplayState display;
  display.mode = DisplayMode::Text;
  display.columns = 40;
  write(display, 1, 1, "            RIVUK version 2.1", false);
  write(display, 2, 1, "   SELECT THE NUMBER OF THE SPORTFISH   ", false);
  write(display, 6, 2, "1.AMBERJACK", false);
  write(display, 6, 23, "16.PORGY", false);
  write(display, 7, 2, "2.A LABEL OF TWENTY.", false);  // one blank before the right column
  write(display, 7, 23, "17.RED SNAPPER", false);
  write(display, 8, 2, "3.BLUEFISH", false);
  write(display, 23, 1, "45", false);
  write(display, 24, 1, " SELECT A NUMBER FROM 1 THROUGH 30", false);
  EXPECT_EQ(spokenText(display),
            "RIVUK version 2.1\nSELECT THE NUMBER OF THE SPORTFISH\n"
            "\t1.AMBERJACK\n\t2.A LABEL OF TWENTY.\n\t3.BLUEFISH\n\t16.PORGY\n"
            "\t17.RED SNAPPER\n45\nSELECT A NUMBER FROM 1 THROUGH 30");
  // A row that only begins with a number, or numbers with no label, is a row as it stands.
  DisplayState info;
  info.mode = DisplayMode::Text;
  info.columns = 40;
  write(info, 3, 2, "RECORD 15.5 POUNDS", false);
  write(info, 4, 2, "1996 FLORIDA", false);
  write(info, 5, 2, "4.QUIT", false);
  // The 15. inside a row starts no label, and 1996 has no point after it; only "4.QUIT" is marked
  // as one.
  EXPECT_EQ(spokenText(info), "RECORD 15.5 POUNDS\n1996 FLORIDA\n\t4.QUIT");
}

// The first row fills all 40 cells, so its last letter joins the next row and the split name is
// whole again. The second row is shorter and ends its line, and the empty row 4 leaves no empty
// line.
TEST(SpokenText, ConsoleTextOverThePictureRunsOnAcrossFullRows) {
  DisplayState display;
  display.mode = DisplayMode::Graphics;
  EXPECT_EQ(spokenText(display), "") << "the picture alone is the page's to describe";
  write(display, 2, 1, "File not found in line 32775 of module R", true);
  write(display, 3, 1, "IVUK    at address 0F3A:0010", true);
  write(display, 5, 1, "Hit any key to return to system", true);
  EXPECT_EQ(spokenText(display),
            "File not found in line 32775 of module RIVUK    at address 0F3A:0010\n"
            "Hit any key to return to system");
  display.mode = DisplayMode::Host;
  EXPECT_EQ(spokenText(display), "");
}

// The text is UTF-8, as the page reports it; anything beyond the size of the field is cut off.
WebInput keyPress(int usage, int modifiers, const char* text) {
  WebInput input;
  input.kind = kWebKeyPress;
  input.usage = usage;
  input.modifiers = modifiers;
  std::strncpy(input.text, text, sizeof input.text - 1);
  return input;
}

KeyEvent key(std::uint8_t character, std::uint8_t scan, bool ctrl = false, bool alt = false) {
  return KeyEvent{Keystroke{character, scan}, ctrl, alt};
}

// The character comes from the typed text and the scan code from the key: keypad 8 has scan code
// 72 either way, with '8' under Num Lock and 0 without. AltGr arrives with Ctrl and Alt set as
// well, yet must give a plain '@' with neither flag. Text is turned into code page 437, where u
// umlaut is 129; a character missing there gives no event.
TEST(BrowserInput, KeyPressesBecomePcKeystrokesThroughTheSharedTable) {
  struct Case {
    const char* name;
    WebInput input;
    std::optional<InputEvent> expected;
  } cases[] = {
      {"7", keyPress(36, 0, "7"), key('7', 8)},
      {"Shift+a", keyPress(4, kWebShift, "A"), key('A', 30)},
      {"Enter", keyPress(40, 0, ""), key(13, 28)},
      {"keypad Enter", keyPress(88, 0, ""), key(13, 28)},
      {"Ctrl+Pause", keyPress(72, kWebCtrl, ""), kCtrlBreak},
      {"Ctrl+Scroll Lock", keyPress(71, kWebCtrl, ""), kCtrlBreak},
      {"Pause alone", keyPress(72, 0, ""), std::nullopt},
      {"Ctrl+c", keyPress(6, kWebCtrl, "c"), key(3, 46, true)},
      {"Alt+x", keyPress(27, kWebAlt, "x"), key(0, 45, false, true)},
      {"AltGr+q types @", keyPress(20, kWebAltGraph | kWebCtrl | kWebAlt, "@"), key('@', 16)},
      {"keypad 8, Num Lock on", keyPress(96, kWebNumLock, "8"), key('8', 72)},
      {"keypad 8, Num Lock off", keyPress(96, 0, ""), key(0, 72)},
      {"Shift alone", keyPress(225, kWebShift, ""), std::nullopt},
      {"u umlaut", keyPress(24, 0, "\xC3\xBC"), key(129, 22)},
      {"a character code page 437 lacks", keyPress(8, 0, "\xE2\x82\xAC"), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inputFor(c.input, 1280, 960), c.expected) << c.name;
  }
}

TEST(BrowserInput, PressesOnTheCanvasArePressesOnTheGrid) {
  WebInput press;
  press.kind = kWebPress;
  // x is 229, and 229 / 32 is just over 7, so column 8; y is 427, and 427 / 38.4 is just over 11,
  // so row 12.
  press.x = 7 * 32 + 5;
  press.y = 11 * 960 / 25 + 5;
  EXPECT_EQ(inputFor(press, 1280, 960), (InputEvent{GridPress{12, 8}}));
  press.x = -3;
  EXPECT_EQ(inputFor(press, 1280, 960), std::nullopt);
}

int gTaken = 0;
std::vector<WebInput> gInputs;
// Gives 1 with the next input, or 0 once the queue is used up. It is a plain function handed over
// by address and can capture nothing, so its state is in the globals above.
int nextInput(WebInput* input) {
  if (gTaken >= static_cast<int>(gInputs.size())) return 0;
  *input = gInputs[static_cast<std::size_t>(gTaken++)];
  return 1;
}

TEST(BrowserInput, InputsWaitInOrderWithTheTimeTheyCame) {
  gTaken = 0;
  gInputs = {keyPress(30, 0, "1"), keyPress(225, kWebShift, ""), keyPress(31, 0, "2")};
  gInputs[0].timeMs = 10.0;
  gInputs[1].timeMs = 11.0;
  gInputs[2].timeMs = 12.5;
  WebInputs inputs;
  inputs.take(1280, 960, &nextInput);
  ASSERT_EQ(inputs.size(), 2u);  // Shift alone is no keystroke
  EXPECT_EQ(inputs.oldestArrival(), pageTime(10.0));
  std::vector<InputEvent> taken;
  const auto keep = [&](const InputEvent& e) { taken.push_back(e); };
  // The second argument is the room left: with 0 nothing is handed out although both keys have
  // arrived, and they stay waiting for the next call.
  inputs.takeArrivedBy(pageTime(13.0), 0, keep);  // no room
  EXPECT_TRUE(taken.empty());
  // The bound of 12.0 lets out the key of 10.0 and holds back the one of 12.5, which then becomes
  // the oldest.
  inputs.takeArrivedBy(pageTime(12.0), 8, keep);
  EXPECT_EQ(taken, (std::vector<InputEvent>{key('1', 2)}));
  EXPECT_EQ(inputs.oldestArrival(), pageTime(12.5));
  EXPECT_DOUBLE_EQ(pageMilliseconds(pageTime(12.5)), 12.5);
}

WebInput pressAt(int x, int y, double timeMs) {
  WebInput press;
  press.kind = kWebPress;
  press.x = x;
  press.y = y;
  press.timeMs = timeMs;
  return press;
}

// The second press comes 150 ms after the first in the same cell, row 13 and column 21, and is
// dropped. The one at (100, 100) follows only 50 ms later but lies in another cell, and the last
// returns to the first cell after 600 ms, so both count. Two spaces at the very same time both
// stay.
TEST(BrowserInput, TheSecondTapOfADoubleTapIsLeftOutKeysNever) {
  gTaken = 0;
  // At scale 4 a cell is 32 pixels wide.
  gInputs = {pressAt(640, 480, 1000.0), pressAt(650, 470, 1150.0), keyPress(44, 0, " "),
             keyPress(44, 0, " "),      pressAt(100, 100, 1200.0), pressAt(640, 480, 1600.0)};
  gInputs[2].timeMs = gInputs[3].timeMs = 1160.0;
  WebInputs inputs;
  inputs.take(1280, 960, &nextInput);
  std::vector<InputEvent> taken;
  // The time lies after every arrival and the room exceeds the six inputs, so whatever is absent
  // was left out as a double tap.
  inputs.takeArrivedBy(pageTime(2000.0), 8, [&](const InputEvent& e) { taken.push_back(e); });
  EXPECT_EQ(taken, (std::vector<InputEvent>{GridPress{13, 21}, key(' ', 57), key(' ', 57),
                                            GridPress{3, 4}, GridPress{13, 21}}));
}

}  // namespace
}  // namespace rivuk
