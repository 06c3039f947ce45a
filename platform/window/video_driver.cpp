#include "platform/window/video_driver.h"

#include <strings.h>

#include <string>

namespace rivuk {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool named(std::string_view driver, std::string_view list) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (sameName(list.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool videoDriverAccepted(std::string_view driver, const char* requested) {
  // "evdev" is the dummy driver with keyboard input read from the kernel's devices.
  const bool unseen =
      sameName(driver, "offscreen") || sameName(driver, "dummy") || sameName(driver, "evdev");
  return !unseen || (requested && named(driver, requested));
}

std::vector<std::string> videoDriversToTry(const char* display, const char* waylandDisplay,
                                           bool onVirtualConsole) {
  std::vector<std::string> drivers;
  if (display && *display) drivers.emplace_back("x11");
  if (waylandDisplay && *waylandDisplay) drivers.emplace_back("wayland");
  if (onVirtualConsole) drivers.emplace_back("kmsdrm");
  return drivers;
}

}  // namespace rivuk
