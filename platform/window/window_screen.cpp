#include "platform/window/window_screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>

#include "platform/graphical_display.h"
#include "platform/host/wait_span.h"
#include "platform/pc_keys.h"
#include "platform/render/screen_renderer.h"
#include "platform/tap_filter.h"
#include "platform/window/console_input.h"
#include "platform/window/key_map.h"
#include "platform/window/renderer_choice.h"
#include "platform/window/renderer_presenter.h"
#include "platform/window/surface_presenter.h"
#include "platform/window/video_driver.h"
#include "platform/window/pointer_visibility.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_layout.h"
#include "platform/window/window_signals.h"
#ifdef RIVUK_WINDOW_X11
#include "platform/window/x11_display.h"
#endif

namespace rivuk {

namespace {
constexpr int kWindowedRowScale = 3;
constexpr int kFallbackRefreshHz = 60;
// SDL's wait with no time limit: with nothing due the SDL thread sleeps until an event.
constexpr int kNoTimeLimit = -1;

// The screen whose display connection is watched; told when it breaks.
std::atomic<WindowScreen*> watchedScreen{nullptr};

std::string noWindow(const std::string& why) { return "rivuk: no window could be opened: " + why; }

// What the window may know of the display before it is made.
struct DisplayFacts {
  bool windowManager = true;  // off X, the compositor or the console makes it full screen
  bool dri3 = true;
};

// Starts SDL's video on the first of the real displays named in the environment that
// answers; SDL_VIDEODRIVER, when set, is SDL's to follow. The empty text on success, and in
// `facts` what was learnt of the display.
std::string startVideo(DisplayFacts& facts) {
  // No session bus is launched for the guide where there is none.
  if (sessionBusWouldBeLaunched(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                std::getenv("XDG_RUNTIME_DIR"))) {
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
  }
  if (const char* requested = std::getenv("SDL_VIDEODRIVER"); requested && *requested) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noWindow(SDL_GetError());
#ifdef RIVUK_WINDOW_X11
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
      if (const auto probe = X11Probe::open()) {
        const X11Facts x = probe->facts();
        facts = {x.windowManager, x.dri3};
      }
    }
#endif
    return {};
  }
  const auto drivers =
      videoDriversToTry(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), onVirtualConsole());
  if (drivers.empty()) {
    return noWindow(
        "no graphical display (DISPLAY and WAYLAND_DISPLAY are not set, and this "
        "is no virtual console)");
  }
  std::string why;
  for (const std::string& driver : drivers) {
#ifdef RIVUK_WINDOW_X11
    // Held open until SDL has connected.
    std::unique_ptr<X11Probe> probe;
    if (driver == "x11") {
      // The guide's keys need no compose sequences: an empty table of them spares Xlib from
      // reading the locale's table of thousands at every start.
      setenv("XCOMPOSEFILE", "/dev/null", 0);
      probe = X11Probe::open();
      if (!probe) {
        why += (why.empty() ? "" : "; ") + std::string("no X server answers at DISPLAY=") +
               std::getenv("DISPLAY");
        continue;
      }
      const X11Facts x = probe->facts();
      facts = {x.windowManager, x.dri3};
    }
#endif
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return {};
    why += (why.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    facts = {};
  }
  return noWindow(why);
}

}  // namespace

// Everything that runs on the SDL thread.
class WindowScreen::Thread {
 public:
  using Clock = WindowScreen::Clock;

  explicit Thread(WindowScreen& shared) : shared_(shared) {}
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread() { closeWindow(); }

  // Opens the window; the empty text on success, else why not.
  std::string open(bool fullScreen);
  void run();
  // The display connection broke: nothing of SDL may be called any more.
  static void connectionLost();
  // Another client destroyed the window: the same, and said so.
  static void windowDestroyed();
  void watchConnection();
  // Sleeps until SDL may have events, the guide's thread has news, or `timeout_ms` passes
  // (-1: no limit).
  void waitForEvents(int timeout_ms);

 private:
  void handle(const SDL_Event& event);
  void keyDown(const SDL_KeyboardEvent& key);
  void fingerDown(const SDL_TouchFingerEvent& finger);
  void mouseDown(const SDL_MouseButtonEvent& button);
  // The presses and the absolute pointer's motion read from the console's input devices.
  void consolePointer();
  // A press at (x, y) of the window, in window coordinates, where the grid is drawn.
  void press(float x, float y);
  void takeAssembledKeys();
  void updatePointer(Clock::time_point now);
  void handOver();
  void takeDisplay();
  void toggleFullScreen();
  void settleSurfaces();
  // How long SDL may sleep before something is due to be drawn.
  int sleepLimit_ms(Clock::time_point now) const;
  void drawIfDue(Clock::time_point now);
  void draw(BlinkPhase phase);
  // Where the software renderer would draw: the window's own image, of which only what
  // changed is sent.
  void drawIntoWindowSurface(const Frame& picture, std::uint32_t border);
  // The drawable's size in pixels, which differs from the window's on a high-density screen.
  void drawableSize(int& width, int& height) const;
  void closeWindow();

  WindowScreen& shared_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // none: the window's own image is drawn into
  std::optional<RendererPresenter> rendererPresenter_;
  SurfacePresenter surfacePresenter_;
  std::vector<SDL_Rect> changedRects_;
  bool sdlStarted_ = false;
  bool stop_ = false;
  bool fullScreen_ = false;
  bool kmsdrm_ = false;  // SDL draws on the Linux console through KMS/DRM
  FullScreenWay fullScreenWay_ = FullScreenWay::WindowManager;
  PixelRect desktop_;
  int connectionFd_ = -1;  // the X connection, where the SDL thread waits on it itself
  std::unique_ptr<ConsoleInput> console_;  // on KMS/DRM, where the SDL thread waits on it
  std::vector<PointerPress> consolePresses_;

  DisplayState display_;  // the state being shown
  bool blinks_ = false;   // it has blinking cells
  bool dirty_ = true;     // display or window changed since the last frame
  bool hasDisplay_ = false;  // a display state has come: nothing is drawn before it
  BlinkPhase shownPhase_ = BlinkPhase::On;
  Clock::time_point start_ = Clock::now();
  Clock::duration frameInterval_ = std::chrono::milliseconds(1000 / kFallbackRefreshHz);
  Clock::time_point lastFrame_{};
  PixelRect windowed_;  // the window's size when it is not full screen

  KeyAssembler assembler_;
  std::vector<KeyEvent> keys_;     // keys the assembler has made
  std::vector<InputEvent> input_;  // keys and presses in the order they came
  PointerVisibility pointer_;
  TapFilter taps_;
  bool pointerShown_ = false;
};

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
  const WindowPlacement place = placeWindow(fullScreen, facts.windowManager, desktop_, windowed_);
  fullScreen_ = place.fullScreen != FullScreenWay::Windowed;
  fullScreenWay_ =
      facts.windowManager ? FullScreenWay::WindowManager : FullScreenWay::CoveringWindow;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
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
  if (!software) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return std::string("rivuk: the window cannot be drawn in: ") + SDL_GetError();
    rendererPresenter_.emplace(renderer_);
  } else if (!SDL_GetWindowSurface(window_)) {
    return std::string("rivuk: the window cannot be drawn in: ") + SDL_GetError();
  }
  settleSurfaces();
  if (kmsdrm_) {
    // SDL's event wait polls on this path: the SDL thread waits on the input devices itself
    // (opened after SDL's video, and so after SDL has opened them).
    console_ = std::make_unique<ConsoleInput>();
    shared_.ownWait_ = true;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  start_ = Clock::now();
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
  if (::poll(fds.data(), fds.size(), timeout_ms) > 0 && (fds[0].revents & POLLIN)) {
    shared_.sdlWake_.drain();
  }
}

void WindowScreen::Thread::closeWindow() {
  // With its connection gone, SDL can only fail: the window is left to the end of the
  // process.
  if (shared_.lost_.load()) return;
  console_.reset();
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
    takeDisplay();
    if (console_) console_->read(consolePresses_);
    SDL_Event event;
    while (!shared_.lost_.load() && SDL_PollEvent(&event)) handle(event);
    if (console_) {
      console_->openNewDevices();  // SDL has opened the devices that came, if any
      consolePointer();
    }
    if (shared_.lost_.load()) {
      // The display has gone: the guide ends as when the window is closed.
      shared_.closed_.store(true);
      stop_ = true;
    }
    // The host's events are all in: a key press still waiting for its text typed none.
    assembler_.flush(keys_);
    takeAssembledKeys();
    updatePointer(Clock::now());
    handOver();
    if (!stop_) drawIfDue(Clock::now());
  }
  shared_.wake_.wake();  // the guide may be waiting for a window that has gone
}

void WindowScreen::Thread::handle(const SDL_Event& event) {
  if (event.type == shared_.wakeEvent_) {
    takeDisplay();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      // The window's close button or the window manager: the console is gone, and the
      // guide's next poll ends the host, with no key prompt.
      shared_.closed_.store(true);
      shared_.wake_.wake();
      break;
    case SDL_KEYDOWN:
      keyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      assembler_.text(event.text.text, keys_);
      break;
    case SDL_FINGERDOWN: fingerDown(event.tfinger); break;
    case SDL_MOUSEBUTTONDOWN: mouseDown(event.button); break;
    case SDL_MOUSEMOTION:
      // SDL moves its mouse after a finger too; only a real mouse shows the pointer.
      if (event.motion.which != SDL_TOUCH_MOUSEID) pointer_.mouseMoved(Clock::now());
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window's image is sent whole again (and made anew at a new size).
          surfacePresenter_.forget();
          dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void WindowScreen::Thread::keyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& sym = key.keysym;
  const bool enter = sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER;
  // Alt+Enter switches between full screen and a window; it is no key for the guide.
  if (enter && (sym.mod & KMOD_ALT) && !(sym.mod & KMOD_CTRL)) {
    if (!key.repeat) toggleFullScreen();
    return;
  }
  assembler_.keyDown(sym.scancode, sym.sym, sym.mod, keys_);
}

void WindowScreen::Thread::fingerDown(const SDL_TouchFingerEvent& finger) {
  // A touchpad's fingers are where the pointer is, not where they touch: only a touch
  // screen's touches are presses.
  if (SDL_GetTouchDeviceType(finger.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
  pointer_.touched();
  int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(window_, &width, &height);
  drawableSize(drawableWidth, drawableHeight);
  const float x = finger.x * static_cast<float>(width), y = finger.y * static_cast<float>(height);
  // The second touch of a double tap is the same tap; a cell is a fortieth of the picture.
  const double cell = drawableWidth > 0
                          ? layoutWindow(drawableWidth, drawableHeight).picture.width *
                                static_cast<double>(width) / (40.0 * drawableWidth)
                          : 0.0;
  const auto at = TapFilter::Clock::time_point(std::chrono::milliseconds(finger.timestamp));
  if (!taps_.counts(x, y, cell, at)) return;
  press(x, y);
}

void WindowScreen::Thread::mouseDown(const SDL_MouseButtonEvent& button) {
  // The clicks SDL makes up from touches are left out: the touch itself is the press. On the
  // console, SDL's clicks are at an absolute pointer's raw axis values: the presses are read
  // from the devices (consolePointer).
  if (console_ || button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
  press(static_cast<float>(button.x), static_cast<float>(button.y));
}

void WindowScreen::Thread::consolePointer() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  for (const PointerPress& at : consolePresses_) {
    if (at.x && at.y) {
      press(*at.x * static_cast<float>(width), *at.y * static_cast<float>(height));
    } else {
      // A relative mouse presses where SDL has moved its pointer.
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      press(static_cast<float>(x), static_cast<float>(y));
    }
  }
  consolePresses_.clear();
  // SDL put its pointer at the raw axis values: its image goes where the device points.
  if (const auto moved = console_->takeMotion(); moved && moved->x && moved->y) {
    SDL_WarpMouseInWindow(window_, static_cast<int>(*moved->x * static_cast<float>(width)),
                          static_cast<int>(*moved->y * static_cast<float>(height)));
  }
}

void WindowScreen::Thread::press(float x, float y) {
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  drawableSize(width, height);
  if (windowWidth <= 0 || windowHeight <= 0) return;
  // Window coordinates to the drawable's pixels, which differ on a high-density screen.
  const auto px = static_cast<int>(x * static_cast<float>(width) / static_cast<float>(windowWidth));
  const auto py =
      static_cast<int>(y * static_cast<float>(height) / static_cast<float>(windowHeight));
  const auto cell = gridCellAt(layoutWindow(width, height), px, py);
  if (!cell) return;
  // Behind every key that came before it, a key still waiting for its text included.
  assembler_.flush(keys_);
  takeAssembledKeys();
  input_.emplace_back(*cell);
}

void WindowScreen::Thread::takeAssembledKeys() {
  input_.insert(input_.end(), keys_.begin(), keys_.end());
  keys_.clear();
}

void WindowScreen::Thread::updatePointer(Clock::time_point now) {
  const bool show = pointer_.visibleAt(now);
  if (show == pointerShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  pointerShown_ = show;
}

void WindowScreen::Thread::handOver() {
  std::lock_guard lock(shared_.mutex_);
  if (shared_.stopping_) stop_ = true;
  if (input_.empty()) return;
  shared_.keys_.insert(shared_.keys_.end(), input_.begin(), input_.end());
  shared_.keyArrivals_.insert(shared_.keyArrivals_.end(), input_.size(), Clock::now());
  input_.clear();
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

void WindowScreen::Thread::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreenWay_ == FullScreenWay::WindowManager) {
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    SDL_SetWindowBordered(window_, fullScreen_ ? SDL_FALSE : SDL_TRUE);
  }
  if (fullScreen_ && fullScreenWay_ == FullScreenWay::CoveringWindow) {
    SDL_SetWindowPosition(window_, desktop_.x, desktop_.y);
    SDL_SetWindowSize(window_, desktop_.width, desktop_.height);
  } else if (!fullScreen_) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  settleSurfaces();
  dirty_ = true;
}

void WindowScreen::Thread::settleSurfaces() {
  // SDL's KMS/DRM driver makes its GBM and EGL surfaces anew at the first present after the
  // window was made full screen or resized (as SDL_CreateWindow does with a full-screen
  // window), and puts the new surface's empty buffer on the screen: a frame drawn before
  // that present was drawn into the old surface and is lost. A present of black first lets
  // the driver remake them, so that the frames drawn after it reach the screen.
  if (!kmsdrm_ || !renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

int WindowScreen::Thread::sleepLimit_ms(Clock::time_point now) const {
  std::optional<Clock::time_point> due;
  if (dirty_ && hasDisplay_) due = lastFrame_ + frameInterval_;  // held back by the refresh rate
  if (blinks_) {
    const auto toggle = start_ + nextBlinkToggle(now - start_);
    if (!due || toggle < *due) due = toggle;
  }
  if (const auto hide = pointer_.nextChange(now); hide && (!due || *hide < *due)) due = hide;
  if (!due) return kNoTimeLimit;
  if (*due <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
  return static_cast<int>(std::min<long long>(left, 1000));
}

void WindowScreen::Thread::drawIfDue(Clock::time_point now) {
  const BlinkPhase phase = blinks_ ? blinkPhaseAt(now - start_) : BlinkPhase::On;
  if (!hasDisplay_ || (!dirty_ && phase == shownPhase_)) return;
  // Never more frames than the display shows: a change within a frame's time of the last
  // one is drawn when that time is up.
  if (now - lastFrame_ < frameInterval_) {
    dirty_ = true;
    return;
  }
  draw(phase);
  lastFrame_ = now;
  shownPhase_ = phase;
  dirty_ = false;
}

void WindowScreen::Thread::drawableSize(int& width, int& height) const {
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
}

void WindowScreen::Thread::draw(BlinkPhase phase) {
  const Frame picture = renderPicture(display_, phase);
  const std::uint32_t border = borderRgb(display_);
  if (!renderer_) {
    drawIntoWindowSurface(picture, border);
    return;
  }
  rendererPresenter_->draw(picture, border);
  SDL_RenderPresent(renderer_);
}

void WindowScreen::Thread::drawIntoWindowSurface(const Frame& picture, std::uint32_t border) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface && surfacePresenter_.draw(surface, picture, border, changedRects_)) {
    if (!changedRects_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(),
                                   static_cast<int>(changedRects_.size()));
    }
    return;
  }
  // An image of another depth than 32 bits: SDL's software renderer draws into it instead.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  rendererPresenter_.emplace(renderer_);
  rendererPresenter_->draw(picture, border);
  SDL_RenderPresent(renderer_);
}

std::unique_ptr<WindowScreen> WindowScreen::open(bool fullScreen, void (*raiseBreak)() noexcept,
                                                 std::string& error) {
  std::unique_ptr<WindowScreen> screen(new WindowScreen());
  if (!screen->wake_.valid() || !screen->sdlWake_.valid()) {
    error = noWindow(std::string("no eventfd: ") + std::strerror(errno));
    return nullptr;
  }
  // From now on a signal ends the guide our way, even while the window is still opening.
  screen->signals_.emplace(raiseBreak, screen->wake_.fd());
  std::promise<std::string> opened;
  std::future<std::string> result = opened.get_future();
  WindowScreen& shared = *screen;
  {
    // The signals are the guide thread's to take; SDL's thread and the threads it starts
    // never see them.
    const WindowSignals::Blocked blocked;
    screen->thread_ = std::thread([&shared, fullScreen, &opened] {
      Thread sdl(shared);
      const std::string failure = sdl.open(fullScreen);
      const bool ok = failure.empty();
      opened.set_value(failure);  // `opened` is not touched after this
      if (ok) sdl.run();
    });
  }
  error = result.get();
  if (!error.empty()) {
    screen->thread_.join();
    return nullptr;
  }
  return screen;
}

WindowScreen::~WindowScreen() {
  close();
  signals_.reset();  // before the descriptor its handlers write goes
}

void WindowScreen::show(const DisplayState& display) {
  {
    std::lock_guard lock(mutex_);
    display_ = display;
    displayChanged_ = true;
  }
  wakeSdlThread();
}

void WindowScreen::wakeSdlThread() {
  if (ownWait_) {
    sdlWake_.wake();
    return;
  }
  SDL_Event wakeUp{};
  wakeUp.type = wakeEvent_;
  SDL_PushEvent(&wakeUp);
}

bool WindowScreen::sleepUntil(Clock::time_point until) {
  timespec wait{};
  const timespec* timeout = nullptr;
  if (until != Clock::time_point::max()) {
    wait = toTimespec(until - Clock::now());
    timeout = &wait;
  }
  pollfd pfd{wake_.fd(), POLLIN, 0};
  const int ready = ::ppoll(&pfd, 1, timeout, nullptr);
  if (ready > 0) {
    // Read before the caller looks at what it announces: news after this wakes it again.
    wake_.drain();
  }
  return ready != 0;  // a signal (EINTR) is news too
}

std::optional<WindowScreen::Clock::time_point> WindowScreen::oldestKeyArrival() {
  std::lock_guard lock(mutex_);
  if (keyArrivals_.empty()) return std::nullopt;
  return keyArrivals_.front();
}

void WindowScreen::takeKeysArrivedBy(Clock::time_point by, std::vector<InputEvent>& out,
                                     std::size_t most) {
  std::lock_guard lock(mutex_);
  const auto bound =
      keyArrivals_.begin() + static_cast<std::ptrdiff_t>(std::min(most, keyArrivals_.size()));
  const auto later =
      std::find_if(keyArrivals_.begin(), bound, [by](Clock::time_point at) { return at > by; });
  const auto taken = keys_.begin() + (later - keyArrivals_.begin());
  out.insert(out.end(), keys_.begin(), taken);
  keys_.erase(keys_.begin(), taken);
  keyArrivals_.erase(keyArrivals_.begin(), later);
}

void WindowScreen::close() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (!lost_.load()) wakeSdlThread();
  thread_.join();
}

}  // namespace rivuk
