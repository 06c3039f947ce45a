// Taps through the guide's own screens on the headless console: every label and option, the
// places where a tap does nothing (and restarts no count), pages and the title picture, and
// taps that meet keys still waiting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_image.h"
#include "guide/guide_screens.h"
#include "tests/guide/screen_run.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

using test::expectedCategoryMenu;
using test::expectedInfoScreen;
using test::expectedSpeciesMenu;
using test::runGuide;

std::string tap(int row, int column) {
  return "tap:" + std::to_string(row) + "," + std::to_string(column);
}

// Where the menu shows label `number`: the left column from column 2, the right from 23.
struct LabelCells {
  int row;
  int first;
  int last;
};

LabelCells labelCells(int number) {
  const auto length = static_cast<int>(SpeciesCatalogue::all()[number - 1].menuLabel.size());
  if (number <= 15) return {5 + number, 2, 1 + length};
  return {number - 10, 23, 22 + length};
}

const std::string& headerName(int number) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Species& s : SpeciesCatalogue::all()) out.emplace_back(s.headerName);
    return out;
  }();
  return names[static_cast<std::size_t>(number - 1)];
}

TEST(Taps, EveryLabelRunsItsSpecies) {
  for (int number = 1; number <= 30; ++number) {
    const LabelCells cells = labelCells(number);
    for (const int column : {cells.first, cells.last}) {
      SCOPED_TRACE(std::to_string(number) + " at column " + std::to_string(column));
      const test::GuideRun run = runGuide("space " + tap(cells.row, column), 0, 2);
      EXPECT_EQ(run.trace(), "species:" + std::to_string(number));
      EXPECT_EQ(test::differences(run.finalCells, expectedCategoryMenu(headerName(number))), "");
    }
  }
}

// The cells of the option texts, by the drawing: rows 6, 10, 14 and 18 from column 2.
struct OptionCells {
  int row;
  int last;
};
constexpr OptionCells kOptions[] = {{6, 37}, {10, 38}, {14, 19}, {18, 28}};

TEST(Taps, EveryOptionReachesItsScreen) {
  const Species& bass = SpeciesCatalogue::all()[6];
  for (int option = 1; option <= 4; ++option) {
    const OptionCells cells = kOptions[option - 1];
    for (const int column : {2, cells.last}) {
      SCOPED_TRACE(std::to_string(option) + " at column " + std::to_string(column));
      // The label's "7" and Enter take two polls; the option is tapped on the next one.
      const test::GuideRun run =
          runGuide("space " + tap(12, 2) + " wait:1 " + tap(cells.row, column), 0, 2);
      EXPECT_EQ(run.trace(), "species:7 category:" + std::to_string(option));
      const test::Grid expected =
          option == 4 ? expectedSpeciesMenu() : expectedInfoScreen(bass.screen(Category(option)));
      EXPECT_EQ(test::differences(run.finalCells, expected), "");
    }
  }
}

TEST(Taps, APageReturnsToTheCategoryMenuWhereverItIsTapped) {
  for (const auto& [row, column] : {std::pair{1, 1}, {12, 20}, {25, 40}}) {
    const test::GuideRun run =
        runGuide("space " + tap(12, 2) + " wait:1 " + tap(10, 2) + " " + tap(row, column), 0, 2);
    EXPECT_EQ(run.trace(), "species:7 category:2 info");
    EXPECT_EQ(test::differences(run.finalCells, expectedCategoryMenu("CHANNEL BASS")), "");
  }
}

// Taps where a screen has no target, one a poll from the first poll of its wait: the wait
// still reaches its limit of 5 on its fifth poll, and not before.
struct DeadTapCase {
  const char* name;
  const char* before;  // the keys that lead to the screen
  std::vector<std::pair<int, int>> cells;
  const char* waiting;  // the trace while the screen still waits
  const char* expired;  // the trace once its wait has expired
};

TEST(Taps, WhereNoTargetIsATapDoesNothingAndRestartsNoCount) {
  const DeadTapCase cases[] = {
      {"species menu: band, header, between the columns, blank half",
       "space",
       {{1, 1}, {2, 10}, {12, 16}, {12, 22}},
       "",
       "species:idle"},
      {"species menu: message row, row 21, bottom row, past a right label",
       "space 3 1 enter",
       {{23, 5}, {21, 2}, {25, 40}, {7, 34}},
       "",
       "species:idle"},
      {"species menu: short left label's blank half, cell before a label",
       "space",
       {{13, 9}, {13, 21}, {6, 1}, {20, 40}},
       "",
       "species:idle"},
      {"category menu: band, header, between options, past an option",
       "space 7 enter",
       {{1, 40}, {2, 10}, {8, 2}, {14, 20}},
       "species:7",
       "species:7 category:idle"},
      {"category menu: column 1, bottom row, row 5, past option 4",
       "space 7 enter",
       {{6, 1}, {25, 1}, {5, 2}, {18, 29}},
       "species:7",
       "species:7 category:idle"},
  };
  for (const DeadTapCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string keys = c.before;
    for (const auto& [row, column] : c.cells) keys += " " + tap(row, column);
    // Four taps on the wait's first four polls; its fifth poll is the one of the limit. The
    // same whether the display lets the polls between taps pass at once or one at a time.
    for (const bool onePollAtATime : {false, true}) {
      EXPECT_EQ(runGuide(keys, 5, 0, onePollAtATime).trace(), c.waiting)
          << "expired before its limit";
      EXPECT_EQ(runGuide(keys, 5, 1, onePollAtATime).trace(), c.expired);
    }
  }
}

TEST(Taps, DigitsTypedBeforeALabelStayInTheEntry) {
  // A typed 1, then a tap on label 7: the entry is 17, as if "7" had been typed.
  EXPECT_EQ(runGuide("space 1 " + tap(12, 2), 0, 2).trace(), "species:17");
  // A typed 3, then label 7: 37 is above 30, and the message is shown.
  const test::GuideRun above = runGuide("space 3 " + tap(12, 2), 0, 2);
  EXPECT_EQ(above.trace(), "");
  EXPECT_EQ(test::differences(above.finalCells, test::withRangeMessage(expectedSpeciesMenu())), "");
}

TEST(Taps, ATapBehindWaitingKeysIsDropped) {
  // A finger that bounces on a label: the second press finds the first one's Enter waiting.
  const test::GuideRun bounce = runGuide("space " + tap(12, 2) + " " + tap(12, 2), 0, 2);
  EXPECT_EQ(bounce.trace(), "species:7");

  // The Enter that leaves the species menu and a tap at label 1 reach the keyboard together:
  // the tap comes behind the Enter, so it neither picks label 1 nor option 1 of the menu that
  // follows (its cell is option 1's there).
  const auto keys = parseKeyScript("space 7 enter");
  std::vector<ScriptedKey> script = keys->keys;
  script.push_back({script.back().poll, GridPress{6, 2}});
  HeadlessPlatform platform(script, script.back().poll + 3);
  Console console(platform);
  test::RecordingScreens screens(console, 0);
  GuideState state;
  EXPECT_TRUE(test::endsWithTheScript([&] { startGuide(console, screens, state); }));
  ASSERT_EQ(screens.snapshots.size(), 1u);
  EXPECT_EQ(screens.snapshots[0].result, "species:7");
  EXPECT_EQ(
      test::differences(test::gridOf(console.display()), expectedCategoryMenu("CHANNEL BASS")), "");
}

// The guide with its own title screen, from a working directory holding both data files.
class TapWalk : public test::TempDirTest {
 protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    writeFile("TIMEOUT.DAT", "50\r\n");
    std::array<std::uint8_t, DisplayState::kFrameBufferSize> frame{};
    frame.fill(0x1B);
    const std::vector<std::uint8_t> picture = MemoryImageFile::ofFrameBuffer(frame).encode();
    writeFile("SPRTTITL.PIC", std::string(picture.begin(), picture.end()));
  }

  // The display once `words` are used up and `tail` more polls have passed.
  DisplayState walk(const std::string& words, std::uint64_t tail = 2) {
    const auto script = parseKeyScript(words);
    HeadlessPlatform platform(script->keys, script->endPoll - 1 + tail);
    Console console(platform);
    ConsoleScreens screens(console);
    GuideState state;
    EXPECT_TRUE(test::endsWithTheScript([&] { startGuide(console, screens, state); })) << words;
    return console.display();
  }
};

TEST_F(TapWalk, TheTitleGoesWhereverItIsTapped) {
  for (const auto& [row, column] : {std::pair{1, 1}, {13, 20}, {25, 40}}) {
    const DisplayState shown = walk(tap(row, column));
    EXPECT_EQ(shown.mode, DisplayMode::Text);
    EXPECT_EQ(test::differences(test::gridOf(shown), expectedSpeciesMenu()), "");
  }
  EXPECT_EQ(walk("wait:3").mode, DisplayMode::Graphics) << "no tap, no species menu";
}

TEST_F(TapWalk, FourTapsWalkFromTheTitleToAPageAndBack) {
  // Title, label 7, option 2, the page: each tap waits for the keys of the one before.
  const Species& bass = SpeciesCatalogue::all()[6];
  const std::string toPage = tap(10, 20) + " " + tap(12, 8) + " wait:1 " + tap(10, 30);
  EXPECT_EQ(test::differences(test::gridOf(walk(toPage)),
                              expectedInfoScreen(bass.screen(Category::AreaAndSeason))),
            "");
  EXPECT_EQ(test::differences(test::gridOf(walk(toPage + " " + tap(3, 3))),
                              expectedCategoryMenu("CHANNEL BASS")),
            "");
}

}  // namespace
}  // namespace rivuk
