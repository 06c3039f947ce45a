// The entry points of the window module (rivuk-window.so): nothing else of it is visible.

#include "platform/window/window_module.h"

#include <memory>

#include "platform/window/window_platform.h"

extern "C" {

__attribute__((visibility("default"))) int rivukWindowModuleVersion() {
  return rivuk::kWindowModuleVersion;
}

__attribute__((visibility("default"))) rivuk::Platform* rivukOpenWindow(
    const rivuk::WindowModuleRequest* request, std::string* error) {
  if (!request || request->version != rivuk::kWindowModuleVersion || !request->raiseBreak) {
    *error = "rivuk: the window module does not belong to this rivuk";
    return nullptr;
  }
  rivuk::WindowOptions options;
  options.fullScreen = request->fullScreen;
  options.raiseBreak = request->raiseBreak;
  return rivuk::openWindowPlatform(options, *error).release();
}

}  // extern "C"
