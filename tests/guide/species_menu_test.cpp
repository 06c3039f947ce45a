// The species menu on the headless console: its drawing, the blind number entry, the message
// for numbers above 30, the keys it ignores, and its idle limit.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "guide/digit_entry.h"
#include "tests/guide/screen_run.h"

namespace rivuk {
namespace {

using test::expectedSpeciesMenu;
using test::ScreenBench;
using test::withRangeMessage;

std::string repeatedWords(const std::string& word, int count) {
  std::string out;
  // The space after each word lets a caller append further key words directly.
  for (int i = 0; i < count; ++i) out += word + " ";
  return out;
}

TEST(SpeciesMenu, DrawsBandHeaderAndTwoLabelColumns) {
  // The menu returns only on a choice or an expiry, so a valid entry is needed before the drawing
  // can be compared. The typed 7 leaves no mark on the screen.
  ScreenBench bench("7 enter");
  ASSERT_EQ(runSpeciesMenu(bench.console, bench.state), MenuResult::chosen(7));
  const DisplayState& display = bench.console.display();
  EXPECT_EQ(display.mode, DisplayMode::Text);
  EXPECT_EQ(display.columns, 40);
  EXPECT_EQ(display.border, 1);
  EXPECT_EQ(test::differences(bench.cells(), expectedSpeciesMenu()), "");
  EXPECT_EQ(bench.console.text().foreground(), 15);
  EXPECT_EQ(bench.console.text().background(), 1);
}

struct EntryCase {
  const char* keys;
  int species;       // the species chosen in the end
  bool message;      // whether row 23 shows the message by then
  float lastNumber;  // speciesNumber on return
};

TEST(SpeciesMenu, EntryIsJudgedByItsFullValue) {
  const std::string nines = repeatedWords("9", 400);
  // An entry of zero or nothing is passed over without a message. Ignored keys do not split or
  // edit the number: "3 a 1" is 31, and "1 2 backspace 3" is 123, both above 30. Leading zeros do
  // not use up the room for digits, so the long run of them still ends in 24.
  const EntryCase cases[] = {
      {"7 enter", 7, false, 7},
      {"0 0 7 enter", 7, false, 7},
      {"3 0 enter", 30, false, 30},
      {"1 enter", 1, false, 1},
      {"enter 0 enter 0 0 enter 7 enter", 7, false, 7},
      {"3 1 enter 5 enter", 5, true, 5},
      {"3 a 1 enter 7 enter", 7, true, 7},
      {"1 2 backspace 3 enter 2 enter", 2, true, 2},
      {"f1 up alt+x space 1 esc 9 enter", 19, false, 19},
      {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
       "0 0 0 0 2 4 enter",
       24, false, 24},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ScreenBench bench(c.keys);
    EXPECT_EQ(runSpeciesMenu(bench.console, bench.state), MenuResult::chosen(c.species));
    EXPECT_EQ(bench.state.speciesNumber, c.lastNumber);
    // The message stays on row 23 even after a later valid number, so it is expected whenever an
    // earlier entry was above 30.
    const auto expected =
        c.message ? withRangeMessage(expectedSpeciesMenu()) : expectedSpeciesMenu();
    EXPECT_EQ(test::differences(bench.cells(), expected), "");
  }
}

TEST(SpeciesMenu, FourHundredDigitsGetTheMessageAndTheMenuGoesOn) {
  ScreenBench bench(repeatedWords("9", 400) + "enter 1 2 enter");
  EXPECT_EQ(runSpeciesMenu(bench.console, bench.state), MenuResult::chosen(12));
  EXPECT_EQ(test::differences(bench.cells(), withRangeMessage(expectedSpeciesMenu())), "");
}

TEST(SpeciesMenu, NumbersAboveThirtyAreKeptAsTheirValue) {
  ScreenBench bench("1 2 3 enter");
  // An entry of 123 keeps the menu waiting, so the run can end only with the script; a normal
  // return would make this false.
  EXPECT_TRUE(test::endsWithTheScript([&] { runSpeciesMenu(bench.console, bench.state); }));
  EXPECT_EQ(bench.state.speciesNumber, 123);
  EXPECT_TRUE(bench.state.digitBuffer.empty()) << "a new entry begins after the message";
}

TEST(SpeciesMenu, TheEntryNeverHoldsMoreThanItsLimit) {
  // However long the typing, the buffer holds at most the digits that decide its value, so
  // its storage stops growing once that many have come.
  auto typed = [](int digits) {
    // No Enter is typed, so the digits are still in the buffer when the script runs out.
    ScreenBench bench(repeatedWords("9", digits));
    EXPECT_TRUE(test::endsWithTheScript([&] { runSpeciesMenu(bench.console, bench.state); }));
    return bench.state.digitBuffer;
  };
  const std::string atLimit = typed(static_cast<int>(kEntryDigitLimit));
  const std::string far = typed(4000);
  EXPECT_EQ(atLimit.size(), kEntryDigitLimit);
  EXPECT_EQ(far, atLimit);
  EXPECT_EQ(far.capacity(), atLimit.capacity());
  // The kept digits must be enough to overflow a float, or a very long number could pass for a
  // smaller one.
  EXPECT_EQ(entryValue(far), INFINITY);
}

TEST(SpeciesMenu, EntryValueIsTheNearestSinglePrecisionValue) {
  struct Case {
    std::string digits;
    float value;
  };
  // 16777217 lies halfway between two floats and rounds to the even one, 16777216. Length alone
  // does not decide overflow at 39 digits: 1e38 fits while 4e38 exceeds FLT_MAX, about 3.4e38.
  // With 40 digits and no leading zero, the value is always too large.
  const Case cases[] = {
      {"", 0.0f},
      {"0000", 0.0f},
      {std::string(60, '0') + "7", 7.0f},
      {"31", 31.0f},
      {"16777217", 16777216.0f},
      {"340282346638528859811704183484516925440", FLT_MAX},  // the largest, 39 digits
      {"1" + std::string(38, '0'), 1e38f},
      {"4" + std::string(38, '0'), INFINITY},  // 39 digits past the largest
      {"1" + std::string(39, '0'), INFINITY},  // 40 digits
      {std::string(400, '9'), INFINITY},
  };
  for (const Case& c : cases) {
    std::string buffer;
    // Digits go in one at a time, as when typed, so the limit on the buffer applies before the
    // value is read.
    for (const char d : c.digits) appendEntryDigit(buffer, d);
    EXPECT_LE(buffer.size(), kEntryDigitLimit);
    EXPECT_EQ(entryValue(buffer), c.value) << c.digits;
  }
}

TEST(SpeciesMenu, IgnoredKeysRestartTheIdleCount) {
  // Limit 5: four empty polls after each key keep the menu up only because every key,
  // taken or ignored, starts the count again.
  ScreenBench ignored("1 wait:3 a wait:3 up wait:3 backspace wait:3 f1 wait:3 enter", 5);
  EXPECT_EQ(runSpeciesMenu(ignored.console, ignored.state), MenuResult::chosen(1));

  // After "1", four empty polls put Enter on the fifth poll, the limit's own, so it is dropped and
  // the menu expires. With wait:3 it would come on the fourth and count.
  ScreenBench late("1 wait:4 enter", 5);
  EXPECT_EQ(runSpeciesMenu(late.console, late.state), MenuResult::idleExpired());
}

TEST(SpeciesMenu, IdleLimitAbandonsThePartialEntry) {
  ScreenBench bench("1", 5, 5);
  EXPECT_EQ(runSpeciesMenu(bench.console, bench.state), MenuResult::idleExpired());
  // One poll brings the "1" and five empty ones reach the limit, 1 + 5 = 6; the pending digit is
  // not taken as species 1.
  EXPECT_EQ(bench.platform.polls(), 6u);
}

TEST(SpeciesMenu, MessageStaysUntilTheMenuIsNextEntered) {
  // 31 brings the message, 5 is chosen, 4 quits the category menu, and 6 is chosen on the second
  // visit. Snapshots 0 and 2 are the two species menus; the second has been redrawn without the
  // message.
  const test::GuideRun run = test::runGuide("space 3 1 enter 5 enter 4 6 enter", 0);
  ASSERT_EQ(run.trace(), "species:5 category:4 species:6");
  EXPECT_EQ(test::differences(run.snapshots[0].cells, withRangeMessage(expectedSpeciesMenu())), "");
  EXPECT_EQ(test::differences(run.snapshots[2].cells, expectedSpeciesMenu()), "");
}

TEST(SpeciesMenu, TheTitleKeyIsNotADigit) {
  // The title takes the 7, so the first Enter meets an empty entry and does nothing. Had the 7
  // carried over, the trace would begin with species:7.
  const test::GuideRun run = test::runGuide("7 enter 5 enter", 0);
  EXPECT_EQ(run.trace(), "species:5");
}

}  // namespace
}  // namespace rivuk
