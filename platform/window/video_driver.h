#pragma once
// SDL's offscreen and dummy video drivers (and evdev, the dummy under another name) draw
// where nobody can see: a window display on one of them would run unseen. SDL falls back to
// them when no real display answers, also from a list in SDL_VIDEODRIVER, so the window takes
// one only when SDL_VIDEODRIVER names it alone.

#include <string>
#include <string_view>
#include <vector>

namespace rivuk {

// Whether the window may run on the video driver SDL chose, `driver`, given SDL_VIDEODRIVER
// (`requested`, null when unset; a driver name or a comma-separated list of them).
bool videoDriverAccepted(std::string_view driver, const char* requested);

// The drivers to try, in order, when SDL_VIDEODRIVER is unset: X11 where DISPLAY names a
// server, Wayland where WAYLAND_DISPLAY names a compositor, the kernel's mode setting on a
// virtual console; none of them otherwise, and never one that nobody sees.
std::vector<std::string> videoDriversToTry(const char* display, const char* waylandDisplay,
                                           bool onVirtualConsole);

// SDL's video asks D-Bus for the session bus (for input methods, and to hold off the screen
// saver, which it does through the X server too). Where none is known, libdbus runs
// dbus-launch to start one, which then outlives the guide, and costs a process at every start
// where none can be had. None is known when DBUS_SESSION_BUS_ADDRESS (`address`) is unset and
// no socket of ours is at $XDG_RUNTIME_DIR/bus (`runtimeDir`, null when unset).
bool sessionBusWouldBeLaunched(const char* address, const char* runtimeDir);

// The session bus address that fails at once, launching nothing.
inline constexpr const char* kNoSessionBus = "disabled:";

}  // namespace rivuk
