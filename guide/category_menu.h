#pragma once
// The category menu of one species: one key from "1" to "4".

#include "guide/guide_state.h"

namespace rivuk {

// Draws the menu for currentHeaderName and waits for a choice: a Category 1-4 (also stored
// in categoryChoice), or idle expiry. Leaves the colours bright white on blue.
MenuResult runCategoryMenu(Console& console, GuideState& state);

}  // namespace rivuk
