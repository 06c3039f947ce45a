#pragma once
// What the window needs to know of an X server before SDL makes its window, and how it hears
// that the server has gone away. Xlib is reached only here.

#include <memory>

namespace rivuk {

struct X11Facts {
  bool windowManager = false;  // a window manager runs (_NET_SUPPORTING_WM_CHECK is alive)
  bool dri3 = false;           // the server hands out GPU buffers (its DRI3 extension)
};

// A short connection of our own to the X server DISPLAY names, to look at it before SDL
// makes its window. It is to be closed only once SDL has its own connection: an X server whose
// last client leaves starts afresh, which takes it a while.
class X11Probe {
 public:
  // Null when no server answers (one that is only busy is given half a second).
  static std::unique_ptr<X11Probe> open();
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  X11Facts facts() const;

 private:
  explicit X11Probe(void* display) : display_(display) {}
  void* display_;  // an Xlib Display*
};

// The descriptor of the connection `display` (an Xlib Display*), to wait on for its events.
int x11ConnectionDescriptor(void* display);

// From then on, when the connection `display` (an Xlib Display*) breaks, `onLost` is called
// on the thread that used it, instead of Xlib's report and exit; Xlib then returns to its
// caller, and every later call on that connection returns at once. When a request meets
// `window` gone (another client destroyed it), `onWindowGone` is called the same way instead
// of Xlib's report and exit, and the error is dropped; other errors go to the error handler
// that was there before. Either may be called more than once.
void watchX11Connection(void* display, unsigned long window, void (*onLost)(),
                        void (*onWindowGone)());

}  // namespace rivuk
