#pragma once
// SDL's video, started on the first real display that answers, and what was learnt of that
// display on the way: whether a window manager places windows there, and whether the X
// server hands out GPU buffers (for the renderer's choice).

#include <string>

namespace rivuk {

// What the window may know of the display before it is made.
struct DisplayFacts {
  bool windowManager = true;  // off X, the compositor or the console makes it full screen
  bool dri3 = true;
};

// Starts SDL's video and events on the first of the real displays named in the environment
// that answers; SDL_VIDEODRIVER, when set, is SDL's to follow. The empty text on success, and
// in `facts` what was learnt of the display; otherwise why no window can be opened.
std::string startVideo(DisplayFacts& facts);

// The report of a window that cannot be opened, and why.
std::string noWindow(const std::string& why);

}  // namespace rivuk
