#pragma once
// The window display: an SDL2 window, full screen unless asked otherwise, that shows the
// display state as the colour display did (through the shared renderer), turns SDL key
// events into PC keystrokes, and counts the keyboard polls at 1000 a second, sleeping through
// those that find no key (see PollSleeper).
//
// It ends as the terminal display does on SIGINT, SIGTERM and SIGHUP (see WindowSignals). When
// the connection to its display breaks (the X server goes away), the guide ends as on a
// closed window, "rivuk: the connection to the display ... was lost" goes to standard error,
// and the run ends with status 1.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rivuk {

struct WindowOptions {
  bool fullScreen = true;
  // Raises the guide's break request from a signal handler; the request of this program's
  // own guide, where the window display is a module loaded at run time.
  void (*raiseBreak)() noexcept = nullptr;
};

// Opens the window; on failure (no graphical display, say) returns null and says why in
// `error`.
std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error);

}  // namespace rivuk
