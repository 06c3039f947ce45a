#pragma once
// Finds and opens the window display's module (see platform/window/window_module.h): beside
// the executable, as in the build tree, or in the folder the install puts it in, relative to
// the executable. Without it the window display is simply not available.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace rivuk {

// Full screen unless RIVUK_WINDOWED is 1.
bool windowFullScreen(const char* windowedSetting);

// Where the module may be, first to last, for the executable at `executable` and the
// installed module folder `installedFolder` (relative to the executable's folder).
std::vector<std::string> windowModulePaths(std::string_view executable,
                                           std::string_view installedFolder);

// Loads the module (once) and opens the window: null with the reason in `error` when the
// module is not there or the window cannot open. `error` says which of the two.
struct WindowOpening {
  std::unique_ptr<Platform> platform;
  std::string error;
};
WindowOpening openWindowDisplay(bool fullScreen);

}  // namespace rivuk
