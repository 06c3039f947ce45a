#pragma once
// A species run: the category menu and the information screens of one species in turn.

#include "guide/guide_state.h"

namespace rivuk {

// Runs species `number` (1-30): its category menu and information screens in turn, until
// Quit (returned as Category::Quit) or the category menu's idle limit (idle expiry).
MenuResult runSpecies(Console& console, GuideScreens& screens, GuideState& state, int number);

// Clears the text screen, draws `screen` in the colours in force, and runs its wait; returns
// when the wait has ended, by a key or by the idle limit alike.
void showInfoScreen(Console& console, GuideState& state, const InfoScreen& screen);

}  // namespace rivuk
