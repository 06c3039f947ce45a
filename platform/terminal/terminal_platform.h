#pragma once
// The guide in an ordinary terminal: ncursesw draws the display state one terminal cell per
// screen cell (with the title picture at full resolution where the terminal takes kitty or
// sixel graphics), our key decoder turns the terminal's input into PC keystrokes, and polls
// are paced at 1000 a second, sleeping in poll(2) on the terminal until the next poll is due
// or a key arrives. The terminal is given back as it was found however the run ends.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rivuk {

// Takes over the controlling terminal. On failure returns null and says why in `error`.
std::unique_ptr<Platform> openTerminalPlatform(std::string& error);

}  // namespace rivuk
