#include "platform/window/video_driver.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace rivuk {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool videoDriverAccepted(std::string_view driver, const char* requested) {
  // "evdev" is the dummy driver with keyboard input read from the kernel's devices.
  const bool unseen =
      sameName(driver, "offscreen") || sameName(driver, "dummy") || sameName(driver, "evdev");
  // Named alone, it is what was asked for; in a list it is a fallback for a display that did
  // not answer, and the window would run unseen.
  return !unseen || (requested && sameName(driver, requested));
}

std::vector<std::string> videoDriversToTry(const char* display, const char* waylandDisplay,
                                           bool onVirtualConsole) {
  std::vector<std::string> drivers;
  if (display && *display) drivers.emplace_back("x11");
  if (waylandDisplay && *waylandDisplay) drivers.emplace_back("wayland");
  if (onVirtualConsole) drivers.emplace_back("kmsdrm");
  return drivers;
}

bool sessionBusWouldBeLaunched(const char* address, const char* runtimeDir) {
  if (address) return false;  // even empty: libdbus reports a bad address then
  if (!runtimeDir || !*runtimeDir) return true;
  // Where libdbus looks for the user's bus before it launches one.
  const std::string bus = std::string(runtimeDir) + "/bus";
  struct stat found {};
  return ::lstat(bus.c_str(), &found) != 0 || !S_ISSOCK(found.st_mode) ||
         found.st_uid != ::getuid();
}

}  // namespace rivuk
