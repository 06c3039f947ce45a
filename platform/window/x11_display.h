#pragma once
// What the window needs to know of an X server before SDL makes its window, and how it hears
// that the server has gone away. Xlib is reached only here.

#include <optional>

namespace rivuk {

struct X11Facts {
  bool windowManager = false;  // a window manager runs (_NET_SUPPORTING_WM_CHECK is alive)
  bool dri3 = false;           // the server hands out GPU buffers (its DRI3 extension)
};

// Looks at the X server `displayName` names (null: DISPLAY) over a short connection of its
// own; nothing when no server answers there.
std::optional<X11Facts> probeX11Display(const char* displayName);

// The descriptor of the connection `display` (an Xlib Display*), to wait on for its events.
int x11ConnectionDescriptor(void* display);

// From then on, when the connection `display` (an Xlib Display*) breaks, `onLost` is called
// on the thread that used it, instead of Xlib's report and exit; Xlib then returns to its
// caller, and every later call on that connection returns at once. `onLost` may be called
// more than once.
void watchX11Connection(void* display, void (*onLost)());

}  // namespace rivuk
