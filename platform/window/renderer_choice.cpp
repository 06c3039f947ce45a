/*
 * Gathers what the host offers, from the environment and /dev/dri, and picks the software or the
 * accelerated renderer from it. chooseRenderer looks at nothing but the facts it is handed, so it
 * can be run on made-up ones; hostRendererFacts fills them in, taking the display's and the video
 * driver's part from its caller.
 */
#include "platform/window/renderer_choice.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <strings.h>

namespace rivuk {

bool settingIsOn(const char* value) {
  if (!value) return false;
  for (const char* on : {"1", "true", "y", "yes"}) {
    if (strcasecmp(value, on) == 0) return true;
  }
  return false;
}

RendererChoice chooseRenderer(const RendererFacts& facts) {
  if (facts.onlyGl) return {Renderer::Accelerated, {}};
  // Unset and empty are alike: both leave the choice to the facts further down.
  const std::string_view setting = facts.setting ? facts.setting : "";
  if (setting == "software") return {Renderer::Software, {}};
  if (setting == "accelerated") return {Renderer::Accelerated, {}};
  // The names are matched in exact case, so "Software" ends here too: software is drawn and the
  // message goes back to the caller.
  if (!setting.empty()) {
    return {Renderer::Software, "rivuk: RIVUK_RENDERER=" + std::string(setting) +
                                    " is not a renderer; use software or accelerated"};
  }
  const bool accelerated =
      facts.renderNodePresent && facts.displayOffersDri3 && !settingIsOn(facts.libglAlwaysSoftware);
  return {accelerated ? Renderer::Accelerated : Renderer::Software, {}};
}

namespace {

// A render node this process can open for reading and writing, as the GL driver would.
bool renderNodePresent() {
  constexpr const char* kFolder = "/dev/dri";
  DIR* folder = ::opendir(kFolder);
  if (!folder) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with("renderD")) continue;
    const std::string path = std::string(kFolder) + "/" + std::string(name);
    if (::access(path.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

}  // namespace

RendererFacts hostRendererFacts(bool displayOffersDri3, bool onlyGl) {
  RendererFacts facts;
  // These pointers lead into the environment itself, so the facts must be used before it is
  // changed.
  facts.setting = std::getenv("RIVUK_RENDERER");
  facts.libglAlwaysSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  facts.renderNodePresent = renderNodePresent();
  facts.displayOffersDri3 = displayOffersDri3;
  facts.onlyGl = onlyGl;
  return facts;
}

}  // namespace rivuk
