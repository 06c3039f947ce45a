#pragma once
// The web display: the guide compiled to WebAssembly in a page. It shows the display state
// on the page's canvas (see WebCanvas), takes the page's key presses and taps in the order
// they came, and counts the keyboard polls at 1000 a second, sleeping through those that
// find no key until an input comes or the last slot the wait lets pass falls due (see
// PollSleeper): one timer for that slot, none while a wait has no limit.

#include <memory>

#include "platform/platform.h"

namespace rivuk {

std::unique_ptr<Platform> openWebPlatform();

}  // namespace rivuk
