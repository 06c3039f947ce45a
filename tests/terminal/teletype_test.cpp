#include "platform/terminal/teletype.h"

#include <gtest/gtest.h>

#include <string>

namespace rivuk {
namespace {

// Console output in the host mode, as the console writes it: at the cursor, CR and LF moving
// it, wrapping at the display's right edge.
void consoleWrite(DisplayState& display, std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\r') {
      display.cursorColumn = 1;
    } else if (c == '\n') {
      ++display.cursorRow;
    } else {
      display.cell(display.cursorRow, display.cursorColumn).code = static_cast<std::uint8_t>(c);
      if (++display.cursorColumn > display.columns) {
        display.cursorColumn = 1;
        ++display.cursorRow;
      }
    }
  }
}

constexpr std::string_view kReport =
    "Illegal function call in line 40 of module RIVUK    at address 0D2E:01C4";

TEST(Teletype, TheReportAndThePromptAreWrittenAsTheConsoleWroteThem) {
  DisplayState display;
  TeletypePosition written;
  EXPECT_EQ(teletypeUpdate(display, written, 0), "") << "nothing written yet";
  consoleWrite(display, "\r\n" + std::string(kReport) + "\r\n");
  EXPECT_EQ(teletypeUpdate(display, written, 0), "\r\n" + std::string(kReport) + "\r\n");
  EXPECT_EQ(teletypeUpdate(display, written, 0), "") << "nothing new";
  consoleWrite(display, "\r\nHit any key to return to system");
  EXPECT_EQ(teletypeUpdate(display, written, 0), "\r\nHit any key to return to system");
  consoleWrite(display, "\r\n");
  EXPECT_EQ(teletypeUpdate(display, written, 0), "\r\n");
}

TEST(Teletype, ABreakAtTheCursorAndGlyphsOfTheCodePage) {
  DisplayState display;
  TeletypePosition written;
  consoleWrite(display, "*Break*");
  EXPECT_EQ(teletypeUpdate(display, written, 0), "*Break*");
  consoleWrite(display, "\r\n\x01\xdb\xff!");  // a smiling face, a full block, a blank
  EXPECT_EQ(teletypeUpdate(display, written, 0), "\r\n\u263a\u2588 !");
}

TEST(Teletype, WrapsAtTheTerminalsRightEdgeWhereTheTerminalDoesNot) {
  DisplayState display;
  TeletypePosition written;
  consoleWrite(display, "\r\n" + std::string(kReport) + "\r\n");
  const std::string expected = "\r\n" + std::string(kReport.substr(0, 40)) + "\r\n" +
                               std::string(kReport.substr(40)) + "\r\n";
  EXPECT_EQ(teletypeUpdate(display, written, 40), expected);
  // A line as long as the display itself moves on to the next line once, not twice.
  DisplayState full;
  TeletypePosition fullWritten;
  consoleWrite(full, std::string(80, 'x') + "y");
  EXPECT_EQ(teletypeUpdate(full, fullWritten, 0), std::string(80, 'x') + "\r\ny");
}

}  // namespace
}  // namespace rivuk
