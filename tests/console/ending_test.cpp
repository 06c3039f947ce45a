/*
 * Tests how a program run ends: a failure, a break or the host's own end is raised as an
 * exception, which endProgram() turns into a report, a prompt where someone can answer it, a
 * restored display and an exit status. The tests drive a real console over a headless platform
 * whose scripted keys and poll count stand in for a user. They then read the last display, the
 * polls used and what was handed to the restore. A break request is raised outside the console, so
 * each test that makes one goes on to breakCheck(), which takes it up.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/display_text.h"
#include "platform/headless/key_script.h"

namespace rivuk {
namespace {

// Runs `end` (which raises the ending) and then the rest of the ending, as the entry point does.
template <typename End>
int endWith(Console& console, End end) {
  try {
    end();
  } catch (const ProgramEnding& ending) {
    return console.endProgram(ending);
  }
  // Reached when `end` returns normally. The -1 matches none of the statuses expected below, so
  // the caller's check fails too.
  ADD_FAILURE() << "the ending did not unwind";
  return -1;
}

TEST(Ending, ReportIsSpelledExactly) {
  EXPECT_EQ(failureReport(FailureCode::FileNotFound, kIdleLimitFileSite),
            "\r\nFile not found in line 32775 of module RIVUK    at address 0D2E:03A7\r\n");
  EXPECT_EQ(failureReport(FailureCode::BadFileMode, kTitleScreenSite),
            "\r\nBad file mode in line 40 of module RIVUK    at address 0D2E:01C4\r\n");
  // A code without a message of its own still gets a full report. Both halves of the address are
  // written as four upper-case hex digits, so 0x00EF keeps its zeros.
  EXPECT_EQ(failureReport(FailureCode{99}, FailureSite{7, 0xABCD, 0x00EF}),
            "\r\nUnprintable error in line 7 of module RIVUK    at address ABCD:00EF\r\n");
}

TEST(Ending, MessagesOfEveryCode) {
  struct Case {
    int code;
    const char* message;
  };
  // The numbers are written out, not taken from the enumerators, so a changed enumerator value is
  // noticed here; they also serve as exit statuses, as 53 does below.
  for (const Case c : {Case{5, "Illegal function call"}, Case{6, "Overflow"},
                       Case{13, "Type mismatch"}, Case{53, "File not found"},
                       Case{54, "Bad file mode"}, Case{57, "Device I/O error"},
                       Case{62, "Input past end of file"}, Case{70, "Permission denied"},
                       Case{71, "Disk not ready"}, Case{72, "Disk-media error"},
                       Case{75, "Path/File access error"}, Case{76, "Path not found"}}) {
    EXPECT_EQ(failureMessage(static_cast<FailureCode>(c.code)), c.message) << c.code;
  }
}

TEST(Ending, FailureOnTheGraphicsScreenWrapsFromTheSecondRowThenPrompts) {
  // The second argument is the poll at which the host ends. It keeps a prompt that misses its key
  // from waiting for ever.
  HeadlessPlatform platform(parseKeyScript("space")->keys, 10);
  Console console(platform);
  console.setGraphicsMode(kTitleScreenSite);
  console.graphics().setBackgroundColor(1);
  const int status = endWith(console, [&] {
    console.raiseFailure(FailureCode::FileNotFound, kIdleLimitFileSite);
  });
  EXPECT_EQ(status, 53);
  const DisplayState& d = platform.finalDisplay();
  EXPECT_EQ(d.mode, DisplayMode::Graphics);
  EXPECT_EQ(d.backgroundColor, 1);
  // Row 1 stays empty because the report opens with a line break. Its first 40 characters, up to
  // the R of RIVUK, then fill row 2 and the rest goes on in row 3.
  EXPECT_EQ(overlayRow(d, 1), padded("", '.'));
  EXPECT_EQ(overlayRow(d, 2), "File not found in line 32775 of module R");
  EXPECT_EQ(overlayRow(d, 3), padded("IVUK    at address 0D2E:03A7", '.'));
  EXPECT_EQ(overlayRow(d, 4), padded("", '.'));
  EXPECT_EQ(overlayRow(d, 5), padded("Hit any key to return to system", '.'));
  EXPECT_EQ(d.overlayCell(2, 1).attribute, ConsoleOutput::kGraphicsTextValue);
  EXPECT_TRUE(platform.restored());
  // The restore has put the console's own display back to the host's mode, while the platform's
  // final display still shows the screen as the user last saw it.
  EXPECT_EQ(console.display().mode, DisplayMode::Host);
  EXPECT_GT(platform.paused().count(), 0);
  EXPECT_LT(platform.paused().count(), 1000);
  EXPECT_EQ(platform.standardOutput(), "");
}

TEST(Ending, RedirectedOutputGetsTheReportAndNoPromptIsShown) {
  for (const bool stdinRedirected : {false, true}) {
    HeadlessPlatform platform({}, 10);
    // The two settings cross over, so each pass redirects exactly one stream: output in the first,
    // input in the second. Either is enough to drop the prompt.
    platform.setStandardOutputIsConsole(stdinRedirected);
    platform.setStandardInputIsConsole(!stdinRedirected);
    Console console(platform);
    console.setGraphicsMode(kTitleScreenSite);
    const int status = endWith(console, [&] {
      console.raiseFailure(FailureCode::FileNotFound, kIdleLimitFileSite);
    });
    EXPECT_EQ(status, 53);
    EXPECT_EQ(platform.polls(), 0u) << "no key is awaited";
    // Row 5 is where the prompt stands when it is shown, as the test before this one has it.
    EXPECT_EQ(overlayRow(platform.finalDisplay(), 5), padded("", '.'));
    if (!stdinRedirected) {
      EXPECT_EQ(platform.standardOutput(), failureReport(FailureCode::FileNotFound,
                                                         kIdleLimitFileSite));
    }
    EXPECT_TRUE(platform.restored());
  }
}

TEST(Ending, BreakWritesAtTheCursorOfTheTextScreenThenPrompts) {
  HeadlessPlatform platform(parseKeyScript("x")->keys, 10);
  Console console(platform);
  console.text().setTextMode(40);
  console.text().setColors(15, 1, 1);
  console.text().clear();
  console.text().locate(23, 1);
  // This key is already queued when the break comes, so it must not answer the prompt; the
  // scripted x does.
  console.keyboard().keyPressed(KeyEvent{{'7', 8}});
  raiseBreakRequest();
  const int status = endWith(console, [&] { console.breakCheck(); });
  EXPECT_EQ(status, 0);
  const DisplayState& d = platform.finalDisplay();
  EXPECT_EQ(textRow(d, 23), padded("*Break*", ' '));
  EXPECT_EQ(textRow(d, 24), padded("Hit any key to return to system", ' '));
  // Background 1 in the high four bits and foreground 15 in the low four: 1 * 16 + 15 = 0x1F, as
  // set before the clear.
  EXPECT_EQ(d.cell(23, 1).attribute, 0x1F) << "console text keeps the cell's colours";
  EXPECT_EQ(d.cursorRow, 25);
  EXPECT_EQ(d.cursorColumn, 1);
}

TEST(Ending, ConsoleOutputStartsInTheLastColumnWhileAWrapIsPending) {
  HeadlessPlatform platform({}, 0);
  // Without a prompt nothing follows the report, so the two rows checked below do not scroll.
  platform.setStandardInputIsConsole(false);
  Console console(platform);
  console.text().setTextMode(40);
  console.text().locate(24, 1);
  // Exactly 40 characters fill the row and leave the cursor in column 40, the wrap still to come.
  // Console output ignores that pending wrap: its first character replaces the last dash, and the
  // rest goes on in row 25.
  console.text().printText(std::string(40, '-'));
  raiseBreakRequest();
  endWith(console, [&] { console.breakCheck(); });
  const DisplayState& d = platform.finalDisplay();
  EXPECT_EQ(textRow(d, 24), std::string(39, '-') + "*");
  EXPECT_EQ(textRow(d, 25), padded("Break*", ' '));
}

TEST(Ending, ConsoleOutputScrollsTheWholeScreenAtTheBottom) {
  HeadlessPlatform platform(parseKeyScript("x")->keys, 10);
  Console console(platform);
  console.text().setTextMode(40);
  console.text().locate(1, 1);
  console.text().printText("first row");
  console.text().locate(25, 1);
  console.text().printText("last row");
  // Column 10 leaves one blank after the eight letters and blank of the text, so the report joins
  // the same row. The line breaks after the report and after the prompt then scroll the screen
  // twice, taking row 25 to row 23.
  console.text().locate(25, 10);
  raiseBreakRequest();
  endWith(console, [&] { console.breakCheck(); });
  const DisplayState& d = platform.finalDisplay();
  EXPECT_EQ(textRow(d, 23), padded("last row *Break*", ' '));
  EXPECT_EQ(textRow(d, 24), padded("Hit any key to return to system", ' '));
  EXPECT_EQ(textRow(d, 25), padded("", ' '));
}

TEST(Ending, TheRestoreIsHandedTheReportThatNoPromptHeld) {
  struct Case {
    const char* how;
    bool stdinConsole;
    bool closed;
    bool prompted;
  };
  // The prompt needs both a console as standard input and a console still open. Where either is
  // missing, nobody has had time to read the report, so the restore is given its full text to
  // show.
  for (const Case c : {Case{"at the console", true, false, true},
                       Case{"standard input redirected", false, false, false},
                       Case{"the console closed", true, true, false}}) {
    HeadlessPlatform platform(parseKeyScript("space")->keys, 10);
    platform.setStandardInputIsConsole(c.stdinConsole);
    platform.setConsoleClosed(c.closed);
    Console console(platform);
    console.setGraphicsMode(kTitleScreenSite);
    endWith(console, [&] { console.raiseFailure(FailureCode::FileNotFound, kIdleLimitFileSite); });
    // A pause is taken as the sign that a prompt was shown, since the headless host records the
    // time but draws no conclusion from it.
    EXPECT_EQ(platform.paused().count() > 0, c.prompted) << c.how;
    EXPECT_EQ(platform.unreadReport(),
              c.prompted ? "" : failureReport(FailureCode::FileNotFound, kIdleLimitFileSite))
        << c.how;
  }
  // A break on a failure report: both, as the display showed them.
  HeadlessPlatform platform({}, 10);
  platform.setConsoleClosed(true);
  Console console(platform);
  console.setGraphicsMode(kTitleScreenSite);
  endWith(console, [&] { console.endOnBreak(); });
  // The break's text is handed over bare, without the line breaks that a failure's report carries
  // at both ends.
  EXPECT_EQ(platform.unreadReport(), "*Break*");
}

TEST(Ending, KeysTypedBeforeThePromptDoNotAnswerIt) {
  HeadlessPlatform platform(parseKeyScript("a wait:3 b")->keys, 20);
  Console console(platform);
  console.setGraphicsMode(kTitleScreenSite);
  // Uses up poll 1. The wait covers polls 2 to 4 and the b comes on poll 5; had the queued a or c
  // been taken as the answer, the count would have stayed at 1.
  console.pollKey();  // the "a" arrives and waits in the queue
  console.keyboard().keyPressed(KeyEvent{{'c', 46}});
  endWith(console, [&] { console.raiseFailure(FailureCode::BadFileMode, kTitleScreenSite); });
  EXPECT_EQ(platform.polls(), 5u) << "the prompt waited for the b of poll 5";
}

TEST(Ending, AClosedConsoleWaitsForNoKey) {
  HeadlessPlatform platform(parseKeyScript("a")->keys, 10);
  platform.setConsoleClosed(true);
  Console console(platform);
  console.text().setTextMode(40);
  raiseBreakRequest();
  EXPECT_EQ(endWith(console, [&] { console.breakCheck(); }), 0);
  // The script does hold a key, so a count of 0 shows that the prompt was skipped and not
  // answered.
  EXPECT_EQ(platform.polls(), 0u);
  EXPECT_TRUE(platform.restored());
}

TEST(Ending, AHostThatEndsAtThePromptAnswersIt) {
  // Run both ways because the host's end may be met inside one long poll or between single ones;
  // the count and the status must be the same.
  for (const bool onePollAtATime : {false, true}) {
    HeadlessPlatform platform({}, 3);
    platform.setOnePollAtATime(onePollAtATime);
    Console console(platform);
    console.text().setTextMode(40);
    const int status = endWith(
        console, [&] { console.raiseFailure(FailureCode::FileNotFound, kIdleLimitFileSite); });
    // The failure's code stands: the host's end closes the prompt but does not replace the ending
    // already under way.
    EXPECT_EQ(status, 53);
    EXPECT_EQ(platform.polls(), 3u) << "the prompt waited until the host ended";
    EXPECT_TRUE(platform.restored());
    EXPECT_NE(textRow(platform.finalDisplay(), 5).find("Hit any key"), std::string::npos);
  }
}

TEST(Ending, TheHostsEndShowsNoPromptAndExitsWithZero) {
  HeadlessPlatform platform({}, 2);
  Console console(platform);
  console.text().setTextMode(40);
  const int status = endWith(console, [&] {
    // The loop has no exit of its own. It is left by the exception that pollKey() raises once the
    // host has ended at poll 2.
    for (;;) console.pollKey(kUnboundedPolls);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(platform.polls(), 2u);
  EXPECT_TRUE(platform.restored());
  EXPECT_EQ(textRow(platform.finalDisplay(), 2).find("Hit any key"), std::string::npos);
}

TEST(Ending, GraphicsModeFailsWithCode5WhereTheDisplayHasNone) {
  HeadlessPlatform platform({}, 10);
  platform.setCanShowGraphics(false);
  platform.setStandardInputIsConsole(false);
  Console console(platform);
  const int status = endWith(console, [&] { console.setGraphicsMode(kTitleScreenSite); });
  // The refusal is an ordinary failure, Illegal function call, whose code 5 becomes the status. It
  // is raised before the mode changes, so the report is not written to a graphics screen.
  EXPECT_EQ(status, 5);
  EXPECT_NE(console.display().mode, DisplayMode::Graphics);
}

}  // namespace
}  // namespace rivuk
