#include "platform/window/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace rivuk {
namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window a _NET_SUPPORTING_WM_CHECK property of `window` names, or None.
Window checkWindowOf(Display* display, Window window, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return named;
}

// A window manager that follows the desktop conventions names a window of its own on the
// root window, and that window names itself; a name left behind by one that has ended names
// a window that is gone.
bool windowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window named = checkWindowOf(display, DefaultRootWindow(display), check);
  if (named == None) return false;
  XErrorHandler previous = XSetErrorHandler(ignoreErrors);  // BadWindow, when it is gone
  const bool alive = checkWindowOf(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(previous);
  return alive;
}

std::atomic<void (*)()> lostHandler{nullptr};

// Instead of exit(): back to the caller, with the connection marked broken.
void onIoErrorExit(Display*, void*) {}

int onIoError(Display*) {
  if (auto* handler = lostHandler.load()) handler();
  return 0;
}

std::atomic<unsigned long> watchedWindow{None};
std::atomic<void (*)()> windowGoneHandler{nullptr};
std::atomic<XErrorHandler> chainedErrorHandler{nullptr};

// Only these errors name the resource they found missing; for the others the id means nothing.
bool windowMissing(const XErrorEvent& error) {
  return (error.error_code == BadWindow || error.error_code == BadDrawable) &&
         error.resourceid == watchedWindow.load();
}

int onError(Display* display, XErrorEvent* error) {
  if (windowMissing(*error)) {
    if (auto* handler = windowGoneHandler.load()) handler();
    return 0;
  }
  const XErrorHandler chained = chainedErrorHandler.load();
  return chained ? chained(display, error) : 0;
}

}  // namespace

std::unique_ptr<X11Probe> X11Probe::open() {
  // A server too busy to take the connections waiting for it refuses more for a moment
  // (EAGAIN): that is no reason to say it does not answer.
  constexpr int kBusyTries = 20;
  constexpr std::chrono::milliseconds kBusyPause{25};
  Display* display = XOpenDisplay(nullptr);
  for (int i = 1; !display && errno == EAGAIN && i < kBusyTries; ++i) {
    std::this_thread::sleep_for(kBusyPause);
    display = XOpenDisplay(nullptr);
  }
  if (!display) return nullptr;
  // Should the server go away meanwhile, closing this connection returns as any call does.
  XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
  return std::unique_ptr<X11Probe>(new X11Probe(display));
}

X11Probe::~X11Probe() { XCloseDisplay(static_cast<Display*>(display_)); }

X11Facts X11Probe::facts() const {
  auto* display = static_cast<Display*>(display_);
  X11Facts facts;
  facts.windowManager = windowManagerRuns(display);
  int opcode = 0, event = 0, error = 0;
  facts.dri3 = XQueryExtension(display, "DRI3", &opcode, &event, &error) == True;
  return facts;
}

int x11ConnectionDescriptor(void* display) {
  return ConnectionNumber(static_cast<Display*>(display));
}

// SDL keeps a second connection, for waking a thread that waits in SDL's own event wait;
// the window never waits there, so that connection is never used.
void watchX11Connection(void* display, unsigned long window, void (*onLost)(),
                        void (*onWindowGone)()) {
  lostHandler.store(onLost);
  watchedWindow.store(window);
  windowGoneHandler.store(onWindowGone);
  // SDL's handler, which ends in Xlib's report and exit, stays for every other error.
  if (const XErrorHandler previous = XSetErrorHandler(onError); previous != onError) {
    chainedErrorHandler.store(previous);
  }
  XSetIOErrorHandler(onIoError);
  XSetIOErrorExitHandler(static_cast<Display*>(display), onIoErrorExit, nullptr);
}

}  // namespace rivuk
