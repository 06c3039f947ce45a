#pragma once
// The guide in an ordinary terminal: the canvas works out, from the capabilities of the
// terminal's terminfo entry, the bytes that draw the display state one terminal cell per
// screen cell (with the title picture at full resolution where the terminal takes kitty or
// sixel graphics), and each frame goes out in one write through our
// own non-blocking descriptor of the terminal; our key decoder turns the terminal's input into
// PC keystrokes. Polls are paced at 1000 a second, but the back-end sleeps in ppoll until a
// key, a signal or the last poll it may let pass is due, and counts the polls slept through.
// A terminal without colour shows only console output, written at its cursor. The terminal is
// given back as it was found however the run ends.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rivuk {

// Takes over the controlling terminal. On failure returns null and says why in `error`.
std::unique_ptr<Platform> openTerminalPlatform(std::string& error);

}  // namespace rivuk
