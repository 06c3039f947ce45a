/*
 * Forwards each screen call of the flow to the free function of the same name, adding the console.
 */
#include "guide/guide_screens.h"

#include "guide/category_menu.h"
#include "guide/info_screen.h"
#include "guide/species_menu.h"
#include "guide/title_screen.h"

namespace rivuk {

// Without the rivuk:: prefix the name would find this member, which takes no console.
void ConsoleScreens::runTitleScreen(GuideState& state) { rivuk::runTitleScreen(console_, state); }

MenuResult ConsoleScreens::runSpeciesMenu(GuideState& state) {
  return rivuk::runSpeciesMenu(console_, state);
}

MenuResult ConsoleScreens::runCategoryMenu(GuideState& state) {
  return rivuk::runCategoryMenu(console_, state);
}

void ConsoleScreens::showInfoScreen(GuideState& state, const InfoScreen& screen) {
  rivuk::showInfoScreen(console_, state, screen);
}

}  // namespace rivuk
