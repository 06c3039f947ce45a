#include "app/display_choice.h"

#include <unistd.h>

#include <string_view>

#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/terminal/terminal_platform.h"

namespace rivuk {
namespace {

DisplayChoice headless(const char* keys) {
  std::string error;
  const auto script = parseKeyScript(keys ? keys : "", 1, &error);
  if (!script) return {nullptr, "RIVUK_KEYS: unknown key \"" + error + "\""};
  auto platform = std::make_unique<HeadlessPlatform>(script->keys, script->endPoll);
  platform->setStandardInputIsConsole(isatty(STDIN_FILENO) == 1);
  platform->setStandardOutputIsConsole(isatty(STDOUT_FILENO) == 1);
  platform->setForwardStandardOutput(true);
  return {std::move(platform), {}};
}

DisplayChoice terminal(std::string& why) {
  auto platform = TerminalPlatform::open(why);
  if (!platform) {
    return {nullptr, "rivuk: the terminal display cannot start: " + why +
                         "; run it in a terminal, or set RIVUK_DISPLAY=headless"};
  }
  return {std::move(platform), {}};
}

}  // namespace

DisplayChoice chooseDisplay(const char* setting, const char* keys) {
  const std::string_view name = setting ? setting : "";
  if (name == "headless") return headless(keys);
  std::string why;
  if (name == "terminal") return terminal(why);
  if (name.empty()) {
    return terminal(why);
  }
  return {nullptr, "rivuk: RIVUK_DISPLAY=" + std::string(name) +
                       " is not a display; use terminal, window or headless"};
}

}  // namespace rivuk
