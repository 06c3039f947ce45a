// The category menu on the headless console: the centred header for every name length, the
// four options, the one key that decides, and the colours it leaves.

#include <gtest/gtest.h>

#include <string>

#include "tests/guide/screen_run.h"

namespace rivuk {
namespace {

using test::expectedCategoryMenu;
using test::ScreenBench;

// Runs the menu for `name` with `keys`; the result and the screen as it was on return.
struct MenuRun {
  MenuResult result;
  test::Grid cells;
  int foreground;
  int background;
  GuideState state;
};

MenuRun runMenu(const std::string& name, const std::string& keys, float idleLimit = 0,
                std::uint64_t tail = 0) {
  ScreenBench bench(keys, idleLimit, tail);
  bench.prepareTextScreen();
  bench.state.currentHeaderName = name;
  bench.state.categoryChoice = 2;
  const MenuResult result = runCategoryMenu(bench.console, bench.state);
  return {result, bench.cells(), bench.console.text().foreground(),
          bench.console.text().background(), bench.state};
}

TEST(CategoryMenu, HeaderIsCentredWithHalvesRoundedToEven) {
  // Every name of the catalogue, and the longer lengths a header could still take.
  std::vector<std::string> names;
  for (const Species& species : SpeciesCatalogue::all()) names.emplace_back(species.headerName);
  names.emplace_back("ABCDEFGHIJKLMNO");
  names.emplace_back("ABCDEFGHIJKLMNOP");
  names.emplace_back("ABCDEFGHIJKLMNOPQ");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const MenuRun run = runMenu(name, "1");
    EXPECT_EQ(run.result, MenuResult::chosen(1));
    EXPECT_EQ(run.state.headerText, "SELECT THE CATAGORY OF " + name);
    EXPECT_EQ(test::differences(run.cells, expectedCategoryMenu(name)), "");
  }
}

TEST(CategoryMenu, HeaderColumnsOfNamedCases) {
  // The cells left of the header are the band's blanks; the header's first letter is 'S'.
  const std::pair<const char*, int> cases[] = {{"CODFISH", 6},        {"AMBERJACK", 5},
                                               {"BLUE MARLIN", 4},    {"BLUEFISH", 5},
                                               {"FALSE ALBACORE", 3}, {"SPOT", 7}};
  for (const auto& [name, column] : cases) {
    const MenuRun run = runMenu(name, "1");
    const auto at = [&](int c) { return run.cells[static_cast<std::size_t>(40 + c - 1)]; };
    EXPECT_EQ(at(column).code, 'S') << name;
    EXPECT_EQ(at(column - 1).code, test::kBandBlank) << name;
  }
}

TEST(CategoryMenu, OnlyOneToFourDecide) {
  for (const char* keys : {"1", "2", "3", "4"}) {
    const MenuRun run = runMenu("SPOT", keys);
    const int category = keys[0] - '0';
    EXPECT_EQ(run.result, MenuResult::chosen(category));
    EXPECT_EQ(run.state.categoryChoice, static_cast<float>(category));
    EXPECT_EQ(run.foreground, 15);
    EXPECT_EQ(run.background, 1);
  }
  // Limit 5: each ignored key comes on the fourth poll of its wait, so the menu is still up
  // only because every key starts the count again. Nothing is shown for them.
  const MenuRun ignored =
      runMenu("SPOT", "0 wait:3 5 wait:3 9 wait:3 enter wait:3 up wait:3 a wait:3 f1 wait:3 3", 5);
  EXPECT_EQ(ignored.result, MenuResult::chosen(3));
  EXPECT_EQ(test::differences(ignored.cells, expectedCategoryMenu("SPOT")), "");
}

TEST(CategoryMenu, IdleLimitKeepsTheEarlierChoiceAndTheColours) {
  const MenuRun run = runMenu("SPOT", "", 5, 5);
  EXPECT_EQ(run.result, MenuResult::idleExpired());
  EXPECT_EQ(run.state.categoryChoice, 2);
  EXPECT_EQ(run.foreground, 15);
  EXPECT_EQ(run.background, 1);
}

}  // namespace
}  // namespace rivuk
