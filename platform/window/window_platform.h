#pragma once
// The window display: an SDL2 window, full screen unless asked otherwise, that shows the
// display state as the colour display did (through the shared renderer), turns SDL key
// events into PC keystrokes, and paces the keyboard polls at 1000 a second.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rivuk {

struct WindowOptions {
  bool fullScreen = true;
};

// The options from the environment: RIVUK_WINDOWED=1 starts in a window.
WindowOptions windowOptionsFrom(const char* windowedSetting);

// Whether a window can be shown here: a desktop is named (DISPLAY or WAYLAND_DISPLAY), or
// the program runs on a Linux virtual console, where SDL draws through KMS/DRM. A terminal
// reached over the network is neither.
bool graphicalDisplayAvailable();

// Opens the window; on failure (no graphical display, say) returns null and says why in
// `error`.
std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error);

}  // namespace rivuk
