#include "platform/window/window_thread.h"

#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/window/renderer_choice.h"
#include "platform/window/video_driver.h"
#include "platform/window/video_start.h"
#include "platform/window/window_icon.h"
#ifdef RIVUK_WINDOW_X11
#include "platform/window/x11_display.h"
#endif

namespace rivuk {

namespace {
// The screen whose display connection is watched; told when it breaks.
std::atomic<WindowScreen*> watchedScreen{nullptr};
}  // namespace

std::string WindowScreen::Thread::open(bool fullScreen) {
  // A guide on a kiosk screen stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A click is a click, not also a touch: each press reaches the guide once.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The window display has signal handlers of its own (WindowSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  DisplayFacts facts;
  if (std::string failure = startVideo(facts); !failure.empty()) return failure;
  sdlStarted_ = true;
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  kmsdrm_ = driver == "KMSDRM" || driver == "kmsdrm";
  if (!videoDriverAccepted(driver, std::getenv("SDL_VIDEODRIVER"))) {
    return noWindow("SDL would draw with its " + std::string(driver) +
                    " driver, where nobody sees it (SDL_VIDEODRIVER=" + std::string(driver) +
                    " asks for that)");
  }
  // SDL's KMS/DRM driver has no window image of its own to draw into: it draws through GL.
  const RendererChoice renderer = chooseRenderer(hostRendererFacts(facts.dri3, kmsdrm_));
  if (!renderer.error.empty()) return renderer.error;
  const bool software = renderer.renderer == Renderer::Software;
  if (software) {
    // No renderer: the window's own image (a shared image of the X server where it has
    // them) is drawn into and sent by rectangles. No GL, no GL libraries.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  shared_.wakeEvent_ = SDL_RegisterEvents(1);
  if (std::string failure = makeWindow(fullScreen, facts.windowManager, software);
      !failure.empty()) {
    return failure;
  }
  settleSurfaces();
  if (kmsdrm_) {
    // SDL's event wait polls on this path: the SDL thread waits on the input devices itself
    // (opened after SDL's video, and so after SDL has opened them).
    console_ = std::make_unique<ConsoleInput>();
    shared_.ownWait_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_KMSDRM) {
      vt_ = std::make_unique<ConsoleVt>(info.info.kmsdrm.drm_fd);
    }
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  start_ = Clock::now();
  return {};
}

std::string WindowScreen::Thread::makeWindow(bool fullScreen, bool windowManager, bool software) {
  int rowScale = kWindowedRowScale;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    while (rowScale > 1 && windowSizeFor(rowScale).height > desktop.h * 9 / 10) --rowScale;
    if (desktop.refresh_rate > 0) {
      frameInterval_ = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / desktop.refresh_rate));
    }
  }
  windowed_ = windowSizeFor(rowScale);
  desktop_ = {0, 0, desktop.w, desktop.h};
  // The window is made once, where and as large as it is to be: moving or resizing it later
  // would wait for a window manager's answer.
  const WindowPlacement place = placeWindow(fullScreen, windowManager, desktop_, windowed_);
  fullScreen_ = place.fullScreen != FullScreenWay::Windowed;
  fullScreenWay_ = windowManager ? FullScreenWay::WindowManager : FullScreenWay::CoveringWindow;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  // On X the window is made hidden and shown once its connection is watched, so that an X
  // server that goes away while the window is on it ends the guide with our report, never
  // with Xlib's report and exit.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool onX = driver && std::string_view(driver) == "x11";
  if (onX) flags |= SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (place.fullScreen == FullScreenWay::WindowManager) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (place.fullScreen == FullScreenWay::CoveringWindow) {
    flags |= SDL_WINDOW_BORDERLESS;
    x = place.rect.x;
    y = place.rect.y;
  }
  if (!software) flags |= SDL_WINDOW_OPENGL;  // so that the GL renderer need not make it anew
  window_ = SDL_CreateWindow("RIVUK", x, y, place.rect.width, place.rect.height, flags);
  if (!window_) return noWindow(SDL_GetError());
  setWindowIcon(window_);
  watchConnection();
  if (onX) SDL_ShowWindow(window_);
  if (!software) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return std::string("rivuk: the window cannot be drawn in: ") + SDL_GetError();
    rendererPresenter_.emplace(renderer_);
  } else if (!SDL_GetWindowSurface(window_)) {
    return std::string("rivuk: the window cannot be drawn in: ") + SDL_GetError();
  }
  return {};
}

void WindowScreen::Thread::watchConnection() {
#ifdef RIVUK_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    watchedScreen.store(&shared_);
    watchX11Connection(info.info.x11.display, info.info.x11.window, &Thread::connectionLost,
                       &Thread::windowDestroyed);
    // SDL's own wait would spin on a connection that has broken: the SDL thread waits on it
    // itself.
    connectionFd_ = x11ConnectionDescriptor(info.info.x11.display);
    shared_.ownWait_ = true;
  }
#endif
}

void WindowScreen::Thread::connectionLost() {
  if (WindowScreen* screen = watchedScreen.load()) screen->lost_.store(true);
}

void WindowScreen::Thread::windowDestroyed() {
  // SDL would go on using the window that has gone: it is left alone as a lost display is.
  if (WindowScreen* screen = watchedScreen.load()) {
    screen->destroyed_.store(true);
    screen->lost_.store(true);
  }
}

void WindowScreen::Thread::waitForEvents(int timeout_ms) {
  if (!shared_.ownWait_) {
    SDL_WaitEventTimeout(nullptr, timeout_ms);
    return;
  }
  // The last SDL_PollEvent found no event waiting, but drawing since may have read more from
  // the connection into Xlib's own queue (a present waits for the server's answer, and takes
  // in what came before it), where no descriptor shows them: SDL takes them in first. An
  // event SDL made since (while drawing, or on a warp of the pointer) is not waited for
  // either.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) timeout_ms = 0;
  std::vector<pollfd> fds{{shared_.sdlWake_.fd(), POLLIN, 0}};
  if (connectionFd_ >= 0) fds.push_back({connectionFd_, POLLIN, 0});
  if (console_) console_->addDescriptors(fds);
  if (vt_) vt_->addDescriptors(fds);
  if (::poll(fds.data(), fds.size(), timeout_ms) > 0 && (fds[0].revents & POLLIN)) {
    shared_.sdlWake_.drain();
  }
}

void WindowScreen::Thread::closeWindow() {
  // With its connection gone, SDL can only fail: the window is left to the end of the
  // process.
  if (shared_.lost_.load()) return;
  console_.reset();
  vt_.reset();
  rendererPresenter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();  // nothing else in the program uses SDL
  sdlStarted_ = false;
}

void WindowScreen::Thread::run() {
  while (!stop_) {
    waitForEvents(sleepLimit_ms(Clock::now()));
    if (vt_ && vt_->answer()) {
      // Back on the screen: whatever the other terminal showed is drawn over.
      surfacePresenter_.forget();
      dirty_ = true;
    }
    takeDisplay();
    if (console_) console_->read(consolePresses_, consoleKeyTimes_);
    if (!onScreen()) consolePresses_.clear();  // taps meant for another terminal
    SDL_Event event;
    while (!shared_.lost_.load() && SDL_PollEvent(&event)) handle(event);
    if (console_) {
      consoleKeyTimes_.endOfWakeUp();
      console_->openNewDevices();  // SDL has opened the devices that came, if any
      consolePointer();
    }
    if (shared_.lost_.load()) {
      // The display has gone: the guide ends as when the window is closed.
      shared_.closed_.store(true);
      stop_ = true;
    }
    // The host's events are all in: a key press still waiting for its text typed none.
    input_.flush();
    updatePointer(Clock::now());
    handOver();
    if (!stop_) drawIfDue(Clock::now());
  }
  shared_.wake_.wake();  // the guide may be waiting for a window that has gone
}

void WindowScreen::Thread::handOver() {
  std::lock_guard lock(shared_.mutex_);
  if (shared_.stopping_) stop_ = true;
  if (input_.arrived().empty()) return;
  shared_.arrivals_.merge(input_.arrived());
  shared_.wake_.wake();
}

void WindowScreen::Thread::takeDisplay() {
  std::lock_guard lock(shared_.mutex_);
  if (shared_.stopping_) stop_ = true;
  if (!shared_.displayChanged_) return;
  display_ = shared_.display_;
  hasDisplay_ = true;
  shared_.displayChanged_ = false;
  blinks_ = showsBlinkingCells(display_);
  dirty_ = true;
}

}  // namespace rivuk
