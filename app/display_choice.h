#pragma once
// Picks the display back-end: RIVUK_DISPLAY = window, terminal or headless; without it the
// window where a graphical display is available, otherwise the terminal.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rivuk {

struct DisplayChoice {
  std::unique_ptr<Platform> platform;
  std::string error;  // why no display could start, and which setting to use
};

// `setting` is RIVUK_DISPLAY (null when unset); `keys` is RIVUK_KEYS, the key script of a
// headless run.
DisplayChoice chooseDisplay(const char* setting, const char* keys);

}  // namespace rivuk
