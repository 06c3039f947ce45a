/*
 * Checks the environment for a desktop first, then the terminal name of standard input.
 */
#include "platform/graphical_display.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace rivuk {

bool onVirtualConsole() {
  const char* tty = ttyname(STDIN_FILENO);
  const std::string_view path = tty ? tty : "";
  // The prefix has 8 characters, so path[8] must be a digit: /dev/tty1 passes, /dev/ttyS0 fails.
  return path.size() > 8 && path.starts_with("/dev/tty") &&
         std::isdigit(static_cast<unsigned char>(path[8]));
}

bool graphicalDisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return onVirtualConsole();
}

}  // namespace rivuk
