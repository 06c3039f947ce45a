#include "platform/window/window_screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <future>
#include <optional>

#include "platform/pc_keys.h"
#include "platform/render/screen_renderer.h"
#include "platform/window/key_map.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_layout.h"

namespace rivuk {

namespace {
constexpr int kWindowedRowScale = 3;
constexpr int kFallbackRefreshHz = 60;
// The longest the SDL thread sleeps with nothing to do. SDL notices SIGINT and SIGTERM
// when it next looks at its events, and a signal need not wake its thread.
constexpr int kLongestSleep_ms = 100;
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

 private:
  void handle(const SDL_Event& event);
  void keyDown(const SDL_KeyboardEvent& key);
  void handOver();
  void takeDisplay();
  void toggleFullScreen();
  // How long SDL may sleep before something is due to be drawn.
  int sleepLimit_ms(Clock::time_point now) const;
  void drawIfDue(Clock::time_point now);
  void draw(BlinkPhase phase);
  void drawPicture(const Frame& picture, const WindowLayout& layout);
  bool ensureTexture(SDL_Texture*& texture, int width, int height, int access,
                     SDL_ScaleMode mode);
  void closeWindow();

  WindowScreen& shared_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;       // the picture at its own size
  SDL_Texture* intermediate_ = nullptr;  // the picture with whole-pixel columns, to shrink
  bool sdlStarted_ = false;
  bool stop_ = false;

  DisplayState display_;  // the state being shown
  bool blinks_ = false;   // it has blinking cells
  bool dirty_ = true;     // display or window changed since the last frame
  BlinkPhase shownPhase_ = BlinkPhase::On;
  Clock::time_point start_ = Clock::now();
  Clock::duration frameInterval_ = std::chrono::milliseconds(1000 / kFallbackRefreshHz);
  Clock::time_point lastFrame_{};
  PixelRect windowed_;  // the window's size when it is not full screen

  KeyAssembler assembler_;
  std::vector<KeyEvent> keys_;
};

std::string WindowScreen::Thread::open(bool fullScreen) {
  // A guide on a kiosk screen stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return std::string("rivuk: no window could be opened: ") + SDL_GetError();
  }
  sdlStarted_ = true;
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
  const PixelRect windowed = windowSizeFor(rowScale);
  // Full screen, the window is made as large as the screen from the start, so that it fills
  // the screen even where nothing else makes it do so (no window manager); it takes its
  // window size when Alt+Enter makes it a window.
  PixelRect size = windowed;
  if (fullScreen && desktop.w > 0 && desktop.h > 0) size = {0, 0, desktop.w, desktop.h};
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("RIVUK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (!window_) return std::string("rivuk: no window could be opened: ") + SDL_GetError();
  setWindowIcon(window_);
  windowed_ = windowed;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) return std::string("rivuk: the window cannot be drawn in: ") + SDL_GetError();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  start_ = Clock::now();
  return {};
}

void WindowScreen::Thread::closeWindow() {
  if (intermediate_) SDL_DestroyTexture(intermediate_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  intermediate_ = picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();  // nothing else in the program uses SDL
  sdlStarted_ = false;
}

void WindowScreen::Thread::run() {
  while (!stop_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, sleepLimit_ms(Clock::now())) == 1) {
      handle(event);
      while (SDL_PollEvent(&event)) handle(event);
    }
    // The host's events are all in: a key press still waiting for its text typed none.
    assembler_.flush(keys_);
    handOver();
    drawIfDue(Clock::now());
  }
}

void WindowScreen::Thread::handle(const SDL_Event& event) {
  if (event.type == shared_.wakeEvent_) {
    takeDisplay();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      // The window's close button, the window manager, SIGTERM or SIGINT: the console is
      // gone, and the guide's next poll ends the host, with no key prompt.
      {
        std::lock_guard lock(shared_.mutex_);
        shared_.closed_.store(true);
      }
      shared_.keysArrived_.notify_all();
      break;
    case SDL_KEYDOWN:
      keyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      assembler_.text(event.text.text, keys_);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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

void WindowScreen::Thread::handOver() {
  std::lock_guard lock(shared_.mutex_);
  if (shared_.stopping_) stop_ = true;
  if (keys_.empty()) return;
  shared_.keys_.insert(shared_.keys_.end(), keys_.begin(), keys_.end());
  keys_.clear();
  shared_.keysArrived_.notify_all();
}

void WindowScreen::Thread::takeDisplay() {
  std::lock_guard lock(shared_.mutex_);
  if (shared_.stopping_) stop_ = true;
  if (!shared_.displayChanged_) return;
  display_ = shared_.display_;
  shared_.displayChanged_ = false;
  blinks_ = showsBlinkingCells(display_);
  dirty_ = true;
}

void WindowScreen::Thread::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  dirty_ = true;
}

int WindowScreen::Thread::sleepLimit_ms(Clock::time_point now) const {
  std::optional<Clock::time_point> due;
  if (dirty_) due = lastFrame_ + frameInterval_;  // a frame held back by the refresh rate
  if (blinks_) {
    const auto toggle = start_ + nextBlinkToggle(now - start_);
    if (!due || toggle < *due) due = toggle;
  }
  if (!due) return kLongestSleep_ms;
  if (*due <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
  return static_cast<int>(std::min<long long>(left, kLongestSleep_ms));
}

void WindowScreen::Thread::drawIfDue(Clock::time_point now) {
  const BlinkPhase phase = blinks_ ? blinkPhaseAt(now - start_) : BlinkPhase::On;
  if (!dirty_ && phase == shownPhase_) return;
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

bool WindowScreen::Thread::ensureTexture(SDL_Texture*& texture, int width, int height,
                                         int access, SDL_ScaleMode mode) {
  int w = 0, h = 0;
  if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && w == width &&
      h == height) {
    return true;
  }
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, width, height);
  if (!texture) return false;
  SDL_SetTextureScaleMode(texture, mode);
  return true;
}

void WindowScreen::Thread::draw(BlinkPhase phase) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const WindowLayout layout = layoutWindow(width, height);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const std::uint32_t border = borderRgb(display_);
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(border >> 16),
                         static_cast<Uint8>(border >> 8), static_cast<Uint8>(border), 255);
  const SDL_Rect band{layout.band.x, layout.band.y, layout.band.width, layout.band.height};
  SDL_RenderFillRect(renderer_, &band);
  drawPicture(renderPicture(display_, phase), layout);
  SDL_RenderPresent(renderer_);
}

void WindowScreen::Thread::drawPicture(const Frame& picture, const WindowLayout& layout) {
  if (!ensureTexture(picture_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING,
                     SDL_ScaleModeNearest)) {
    return;
  }
  SDL_UpdateTexture(picture_, nullptr, picture.pixels.data(),
                    picture.width * static_cast<int>(sizeof(std::uint32_t)));
  const SDL_Rect dest{layout.picture.x, layout.picture.y, layout.picture.width,
                      layout.picture.height};
  const bool direct =
      columnsDivideEvenly(picture.width, dest.w) || !SDL_RenderTargetSupported(renderer_);
  const int upscaledWidth = picture.width * columnUpscale(picture.width, dest.w);
  if (direct || !ensureTexture(intermediate_, upscaledWidth, dest.h, SDL_TEXTUREACCESS_TARGET,
                               SDL_ScaleModeLinear)) {
    SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
    return;
  }
  // Whole-pixel columns and rows first, then one smooth shrink to the 4:3 width.
  SDL_SetRenderTarget(renderer_, intermediate_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, intermediate_, nullptr, &dest);
}

std::unique_ptr<WindowScreen> WindowScreen::open(bool fullScreen, std::string& error) {
  std::unique_ptr<WindowScreen> screen(new WindowScreen());
  std::promise<std::string> opened;
  std::future<std::string> result = opened.get_future();
  WindowScreen& shared = *screen;
  screen->thread_ = std::thread([&shared, fullScreen, &opened] {
    Thread sdl(shared);
    const std::string failure = sdl.open(fullScreen);
    const bool ok = failure.empty();
    opened.set_value(failure);  // `opened` is not touched after this
    if (ok) sdl.run();
  });
  error = result.get();
  if (!error.empty()) {
    screen->thread_.join();
    return nullptr;
  }
  return screen;
}

WindowScreen::~WindowScreen() { close(); }

void WindowScreen::show(const DisplayState& display) {
  {
    std::lock_guard lock(mutex_);
    display_ = display;
    displayChanged_ = true;
  }
  SDL_Event wake{};
  wake.type = wakeEvent_;
  SDL_PushEvent(&wake);
}

bool WindowScreen::waitForKeys(Clock::time_point until) {
  std::unique_lock lock(mutex_);
  return keysArrived_.wait_until(lock, until, [this] { return !keys_.empty() || closed(); }) &&
         !keys_.empty();
}

void WindowScreen::takeKeys(std::vector<KeyEvent>& out) {
  std::lock_guard lock(mutex_);
  out.insert(out.end(), keys_.begin(), keys_.end());
  keys_.clear();
}

void WindowScreen::close() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  SDL_Event wake{};
  wake.type = wakeEvent_;
  SDL_PushEvent(&wake);
  thread_.join();
}

}  // namespace rivuk
