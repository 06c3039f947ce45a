/*
 * Loads the window display from a shared library at run time, so the program can start without it.
 * openWindowDisplay has loadModule find the module's entry, then passes that entry the request for
 * a window. loadModule walks the list from windowModulePaths, and the first file that exists
 * decides: if it cannot be loaded or does not match, the search ends with an error.
 */
#include "app/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "app/executable_path.h"
#include "platform/break_request.h"
#include "platform/window/window_module.h"

#ifndef RIVUK_WINDOW_MODULE_DIR
#define RIVUK_WINDOW_MODULE_DIR "../lib/rivuk"
#endif

namespace rivuk {
namespace {

struct LoadedModule {
  WindowModuleOpenEntry open = nullptr;
  std::string error;
};

LoadedModule loadModule() {
  std::string tried;
  for (const std::string& path : windowModulePaths(executablePath(), RIVUK_WINDOW_MODULE_DIR)) {
    if (::access(path.c_str(), F_OK) != 0) {
      // Only a path that access does not find lets the search go on; the paths are joined with
      // "or" for the final message.
      tried += (tried.empty() ? "" : " or ") + path;
      continue;
    }
    // Never closed: SDL leaves handlers and threads of its own behind.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      return {nullptr, "rivuk: the window display cannot be loaded: " + std::string(::dlerror())};
    }
    auto version =
        reinterpret_cast<WindowModuleVersionEntry>(::dlsym(module, kWindowModuleVersionSymbol));
    auto open = reinterpret_cast<WindowModuleOpenEntry>(::dlsym(module, kWindowModuleOpenSymbol));
    // dlsym gives untyped addresses, so the compiler cannot check that the module fits this
    // program; the version number is compared before the open entry is ever called.
    if (!version || !open || version() != kWindowModuleVersion) {
      return {nullptr, "rivuk: " + path + " is a window display of another version of rivuk"};
    }
    return {open, {}};
  }
  return {nullptr, "rivuk: this rivuk has no window display (no " + tried + ")"};
}

}  // namespace

bool windowFullScreen(const char* windowedSetting) {
  return !(windowedSetting && std::string_view(windowedSetting) == "1");
}

std::vector<std::string> windowModulePaths(std::string_view executable,
                                           std::string_view installedFolder) {
  const std::size_t slash = executable.rfind('/');
  // Without a slash there is no folder to start from. This also covers the empty path that
  // executablePath gives on failure.
  if (slash == std::string_view::npos) return {};
  // Keeps the slash: /opt/bin/rivuk gives /opt/bin/, and with ../lib/rivuk the second path starts
  // with /opt/bin/../lib/rivuk/.
  const std::string folder(executable.substr(0, slash + 1));
  std::vector<std::string> paths{folder + kWindowModuleFile};
  if (!installedFolder.empty()) {
    std::string installed = folder + std::string(installedFolder);
    if (installed.back() != '/') installed += '/';
    paths.push_back(installed + kWindowModuleFile);
  }
  return paths;
}

WindowOpening openWindowDisplay(bool fullScreen) {
  // Initialised on the first call only. A failure is kept too, so later calls return the same
  // error without searching again.
  static const LoadedModule module = loadModule();
  if (!module.open) return {nullptr, module.error};
  WindowModuleRequest request;
  request.fullScreen = fullScreen;
  request.raiseBreak = &raiseBreakRequest;
  WindowOpening opening;
  opening.platform.reset(module.open(&request, &opening.error));
  return opening;
}

}  // namespace rivuk
