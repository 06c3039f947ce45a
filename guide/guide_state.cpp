/*
 * Runs the guide's flow: the title picture, then the species menu and the chosen species in turn,
 * until idle expiry at that menu brings the title back.
 */
#include "guide/guide_state.h"

#include "console/console.h"
#include "guide/info_screen.h"

namespace rivuk {

void resetGuideState(GuideState& state) { state = GuideState{}; }

void startGuide(Console& console, GuideScreens& screens, GuideState& state) {
  console.text().hideKeyLabels();
  for (;;) {
    screens.runTitleScreen(state);
    for (;;) {
      const MenuResult species = screens.runSpeciesMenu(state);
      console.breakCheck();
      if (species.expired()) break;
      runSpecies(console, screens, state, species.value);
    }
  }
}

}  // namespace rivuk
