#include "platform/window/video_start.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphical_display.h"
#include "platform/window/video_driver.h"
#ifdef RIVUK_WINDOW_X11
#include "platform/window/x11_display.h"
#endif

namespace rivuk {

std::string noWindow(const std::string& why) { return "rivuk: no window could be opened: " + why; }

std::string startVideo(DisplayFacts& facts) {
  // No session bus is launched for the guide where there is none.
  if (sessionBusWouldBeLaunched(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                std::getenv("XDG_RUNTIME_DIR"))) {
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
  }
  if (const char* requested = std::getenv("SDL_VIDEODRIVER"); requested && *requested) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noWindow(SDL_GetError());
#ifdef RIVUK_WINDOW_X11
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
      if (const auto probe = X11Probe::open()) {
        const X11Facts x = probe->facts();
        facts = {x.windowManager, x.dri3};
      }
    }
#endif
    return {};
  }
  const auto drivers =
      videoDriversToTry(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), onVirtualConsole());
  if (drivers.empty()) {
    return noWindow(
        "no graphical display (DISPLAY and WAYLAND_DISPLAY are not set, and this "
        "is no virtual console)");
  }
  std::string why;
  for (const std::string& driver : drivers) {
#ifdef RIVUK_WINDOW_X11
    // Held open until SDL has connected.
    std::unique_ptr<X11Probe> probe;
    if (driver == "x11") {
      // The guide's keys need no compose sequences: an empty table of them spares Xlib from
      // reading the locale's table of thousands at every start.
      setenv("XCOMPOSEFILE", "/dev/null", 0);
      probe = X11Probe::open();
      if (!probe) {
        why += (why.empty() ? "" : "; ") + std::string("no X server answers at DISPLAY=") +
               std::getenv("DISPLAY");
        continue;
      }
      const X11Facts x = probe->facts();
      facts = {x.windowManager, x.dri3};
    }
#endif
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return {};
    why += (why.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    facts = {};
  }
  return noWindow(why);
}

}  // namespace rivuk
