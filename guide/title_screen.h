#pragma once
// The title screen: the picture on the blue graphics screen, where every visit starts afresh.

#include "guide/guide_state.h"

namespace rivuk {

// Shows the title picture and returns when any key has been pressed; on return the state is
// reset and the idle limit read again from "TIMEOUT.DAT".
void runTitleScreen(Console& console, GuideState& state);

}  // namespace rivuk
