#pragma once
// SDL's offscreen and dummy video drivers draw where nobody can see: a window display on one
// of them would run unseen. SDL falls back to them when no real display answers, so the
// window takes them only when SDL_VIDEODRIVER names them.

#include <string_view>

namespace rivuk {

// Whether the window may run on the video driver SDL chose, `driver`, given SDL_VIDEODRIVER
// (`requested`, null when unset; a driver name or a comma-separated list of them).
bool videoDriverAccepted(std::string_view driver, const char* requested);

}  // namespace rivuk
