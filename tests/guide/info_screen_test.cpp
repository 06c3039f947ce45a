// Every information screen of every species, reached through the species menu and the
// category menu on the headless console, against the catalogue cell by cell; and the moves
// between the category menu and the information screens.

#include <gtest/gtest.h>

#include <string>

#include "tests/guide/screen_run.h"

namespace rivuk {
namespace {

using test::differences;
using test::expectedCategoryMenu;
using test::expectedInfoScreen;
using test::expectedSpeciesMenu;
using test::runGuide;

constexpr Category kShownCategories[] = {Category::BaitAndMethod, Category::AreaAndSeason,
                                         Category::Records};

TEST(InfoScreens, EverySpeciesAndCategoryShowsItsCatalogueScreen) {
  for (const Species& species : SpeciesCatalogue::all()) {
    for (const Category category : kShownCategories) {
      const int c = static_cast<int>(category);
      SCOPED_TRACE(std::string(species.headerName) + " category " + std::to_string(c));
      // Title key, the number, Enter, the category, a key to leave the screen, then Quit.
      const test::GuideRun run = runGuide(
          "space " + test::digitWords(species.number) + " enter " + std::to_string(c) + " x 4", 0);
      const std::string n = std::to_string(species.number);
      ASSERT_EQ(run.trace(),
                "species:" + n + " category:" + std::to_string(c) + " info category:4");
      EXPECT_EQ(differences(run.snapshots[0].cells, expectedSpeciesMenu()), "");
      EXPECT_EQ(differences(run.snapshots[1].cells, expectedCategoryMenu(species.headerName)), "");
      EXPECT_EQ(differences(run.snapshots[2].cells, expectedInfoScreen(species.screen(category))),
                "");
      for (const test::Snapshot& shot : run.snapshots) EXPECT_EQ(shot.border, 1);
      // Quit leaves the species behind; the species menu is up again.
      EXPECT_EQ(run.state.speciesNumber, 0);
      EXPECT_EQ(run.state.categoryChoice, 0);
      EXPECT_EQ(run.state.currentHeaderName, " ");
      EXPECT_EQ(differences(run.finalCells, expectedSpeciesMenu()), "");
    }
  }
}

TEST(InfoScreens, FlounderLineEndingInTheLastColumnIsFollowedOnRowTen) {
  const test::GuideRun run = runGuide("space 1 3 enter 1", 0);
  ASSERT_EQ(run.trace(), "species:13 category:1");
  const auto row = [&](int r) {
    std::string text;
    for (int c = 0; c < 40; ++c) {
      text += static_cast<char>(run.finalCells[static_cast<std::size_t>((r - 1) * 40 + c)].code);
    }
    return text;
  };
  EXPECT_EQ(row(7), "   MINNOWS WITH OR WITHOUT SQUID STRIPS,");
  EXPECT_EQ(row(8), std::string(40, ' '));
  EXPECT_EQ(row(9), std::string(40, ' '));
  EXPECT_EQ(row(10).substr(0, 37), "   STRIPS OF CUT FISH AND SHARK BELLY");
}

TEST(InfoScreens, TheKeyThatEndsAScreenIsNotAChoice) {
  const test::GuideRun run = runGuide("space 7 enter 1 3", 0);
  EXPECT_EQ(run.trace(), "species:7 category:1 info");
  EXPECT_EQ(differences(run.finalCells, expectedCategoryMenu("CHANNEL BASS")), "");
}

TEST(InfoScreens, SameCategoryTwiceDrawsTheSameScreenAfresh) {
  const test::GuideRun run = runGuide("space 2 7 enter 3 x 3 x", 0);
  ASSERT_EQ(run.trace(), "species:27 category:3 info category:3 info");
  const auto expected = expectedInfoScreen(SpeciesCatalogue::find(27)->screen(Category::Records));
  EXPECT_EQ(differences(run.snapshots[2].cells, expected), "");
  EXPECT_EQ(differences(run.snapshots[4].cells, expected), "");
}

TEST(InfoScreens, IdleLimitLeadsOneLevelUpAtATime) {
  // Limit 5: the information screen gives way to the category menu after five polls, and the
  // category menu, left alone too, to the species menu.
  const test::GuideRun toMenu = runGuide("space 7 enter 2", 5, 5);
  EXPECT_EQ(toMenu.trace(), "species:7 category:2 info");
  EXPECT_EQ(toMenu.state.infoIdleCount, 5);
  EXPECT_EQ(differences(toMenu.finalCells, expectedCategoryMenu("CHANNEL BASS")), "");

  const test::GuideRun toSpecies = runGuide("space 7 enter 2", 5, 10);
  EXPECT_EQ(toSpecies.trace(), "species:7 category:2 info category:idle");
  EXPECT_EQ(differences(toSpecies.finalCells, expectedSpeciesMenu()), "");
  // Idle expiry keeps the species; nothing reads it before the next choice sets it again.
  EXPECT_EQ(toSpecies.state.currentHeaderName, "CHANNEL BASS");
}

TEST(InfoScreens, AfterQuitTheNextSpeciesSetsItsHeaderFirst) {
  const test::GuideRun run = runGuide("space 7 enter 4 2 3 enter", 0);
  ASSERT_EQ(run.trace(), "species:7 category:4 species:23");
  EXPECT_EQ(run.state.currentHeaderName, "SPOT");
  EXPECT_EQ(differences(run.finalCells, expectedCategoryMenu("SPOT")), "");
}

}  // namespace
}  // namespace rivuk
