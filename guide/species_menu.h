#pragma once
// The species menu: thirty numbered species, a number typed blind and ended with Enter.

#include "guide/guide_state.h"

namespace rivuk {

// Draws the menu and takes an entry: a species number 1-30, or idle expiry.
MenuResult runSpeciesMenu(Console& console, GuideState& state);

}  // namespace rivuk
