#include "guide/info_screen.h"

#include "console/console.h"
#include "guide/idle_wait.h"

namespace rivuk {

MenuResult runSpecies(Console& console, GuideScreens& screens, GuideState& state, int number) {
  console.breakCheck();
  const Species& species = *SpeciesCatalogue::find(static_cast<float>(number));
  state.currentHeaderName = species.headerName;
  for (;;) {
    const MenuResult choice = screens.runCategoryMenu(state);
    console.breakCheck();
    if (choice.expired()) return choice;
    const auto category = static_cast<Category>(choice.value);
    console.breakCheck();
    if (category == Category::Quit) {
      state.speciesNumber = 0;
      state.categoryChoice = 0;
      state.currentHeaderName = " ";
      return choice;
    }
    screens.showInfoScreen(state, species.screen(category));
  }
}

void showInfoScreen(Console& console, GuideState& state, const InfoScreen& screen) {
  console.text().clear();
  // Each line is reached by ending lines down to its row and writing blanks up to its
  // column, in the colours in force, so that the rows between lines stay as cleared.
  for (const ScreenLine& line : screen.lines) {
    while (console.text().cursorRow() < line.row) console.text().printLine();
    console.text().skipColumns(line.column - 1);
    console.text().printLine(line.text);
  }
  // A tap anywhere on the page ends it like any key.
  console.taps().add(TapArea::anywhere(), anyKeyTap());
  // The key that ends the screen, if any, is not used: the category menu waits for its own.
  waitForKeyOrIdle(console, state, state.infoIdleCount);
}

}  // namespace rivuk
