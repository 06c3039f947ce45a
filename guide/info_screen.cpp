#include "guide/info_screen.h"

#include "console/console.h"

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

}  // namespace rivuk
