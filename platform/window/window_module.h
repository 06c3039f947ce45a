#pragma once
// The window display is a module that rivuk opens at run time, only when the window is
// chosen, so that the terminal and headless displays never load SDL and the graphics
// libraries beneath it. This is what the program and the module agree on; nothing of SDL is
// in it.

#include <string>

#include "platform/platform.h"

namespace rivuk {

// Raised whenever the request below, the meaning of its fields or the Platform interface
// changes.
inline constexpr int kWindowModuleVersion = 3;
inline constexpr const char* kWindowModuleFile = "rivuk-window.so";
inline constexpr const char* kWindowModuleVersionSymbol = "rivukWindowModuleVersion";
inline constexpr const char* kWindowModuleOpenSymbol = "rivukOpenWindow";

struct WindowModuleRequest {
  int version = kWindowModuleVersion;
  bool fullScreen = true;
  // The program's own break request: the module has none of its own that the guide sees.
  void (*raiseBreak)() noexcept = nullptr;
};

// int rivukWindowModuleVersion(): the version the module was built with.
using WindowModuleVersionEntry = int (*)();
// Platform* rivukOpenWindow(const WindowModuleRequest*, std::string* error): the window
// display, owned by the caller, or null with the reason in `error`.
using WindowModuleOpenEntry = Platform* (*)(const WindowModuleRequest*, std::string*);

}  // namespace rivuk
