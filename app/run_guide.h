#pragma once
// Runs the whole guide on a platform and turns its ending into an exit status.

#include "platform/platform.h"

namespace rivuk {

// Runs the guide until it ends by a failure, a break or the host's end; then the key prompt
// (when the console is interactive) and the display of the start given back. Returns the
// exit status: a failure's code, 0 after a break or the host's end.
int runGuide(Platform& platform);

}  // namespace rivuk
