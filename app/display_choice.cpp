#include "app/display_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "app/window_loader.h"
#include "platform/graphical_display.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/terminal/terminal_platform.h"

namespace rivuk {
namespace {

DisplayChoice headless(const char* keys) {
  std::string error;
  const auto script = parseKeyScript(keys ? keys : "", 1, &error);
  if (!script) return {nullptr, "rivuk: RIVUK_KEYS: " + error};
  auto platform = std::make_unique<HeadlessPlatform>(script->keys, script->endPoll);
  platform->setStandardInputIsConsole(isatty(STDIN_FILENO) == 1);
  platform->setStandardOutputIsConsole(isatty(STDOUT_FILENO) == 1);
  platform->setForwardStandardOutput(true);
  return {std::move(platform), {}};
}

DisplayChoice terminal(std::string& why) {
  auto platform = openTerminalPlatform(why);
  if (!platform) {
    return {nullptr, "rivuk: the terminal display cannot start: " + why +
                         " (RIVUK_DISPLAY=window or headless chooses another display)"};
  }
  return {std::move(platform), {}};
}

// The SDL2 window, full screen unless RIVUK_WINDOWED=1.
DisplayChoice window() {
  WindowOpening opening = openWindowDisplay(windowFullScreen(std::getenv("RIVUK_WINDOWED")));
  return {std::move(opening.platform), std::move(opening.error)};
}

// Without a setting: the window when there is a graphical display to open it on (a desktop,
// or the Linux console itself through KMS/DRM) and it really opens there; nothing otherwise,
// and then the terminal.
DisplayChoice windowWhereGraphical() {
  if (graphicalDisplayAvailable()) return window();
  return {};
}

}  // namespace

DisplayChoice chooseDisplay(const char* setting, const char* keys) {
  const std::string_view name = setting ? setting : "";
  if (name == "headless") return headless(keys);
  if (name == "window") return window();
  std::string why;
  if (name == "terminal") return terminal(why);
  if (name.empty()) {
    if (DisplayChoice choice = windowWhereGraphical(); choice.platform) return choice;
    return terminal(why);
  }
  return {nullptr, "rivuk: RIVUK_DISPLAY=" + std::string(name) +
                       " is not a display; use terminal, window or headless"};
}

}  // namespace rivuk
