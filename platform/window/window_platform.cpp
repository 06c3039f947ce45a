#include "platform/window/window_platform.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "platform/pacer.h"
#include "platform/pc_keys.h"
#include "platform/render/screen_renderer.h"
#include "platform/window/key_map.h"
#include "platform/window/window_layout.h"

namespace rivuk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindowedRowScale = 3;
constexpr int kFallbackRefreshHz = 60;

// Standard input or output counts as redirected away from the console when it is a file or
// a pipe, as a shell redirection makes it. A terminal, /dev/null or a log socket (as a
// desktop launcher leaves them) does not: then the window is the console.
bool redirected(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

// Key events handed to nobody: the pause before the key prompt drops what is typed.
class DiscardingSink final : public KeySink {
 public:
  void keyPressed(const KeyEvent&) override {}
};

class WindowPlatform final : public Platform {
 public:
  WindowPlatform() = default;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;
  ~WindowPlatform() override { close(); }

  bool open(const WindowOptions& options, std::string& error);

  void poll(const DisplayState& display, KeySink& keys) override;
  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return !redirected(STDIN_FILENO); }
  bool standardOutputIsConsole() const override { return !redirected(STDOUT_FILENO); }
  void writeStandardOutput(std::string_view bytes) override;
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override;
  bool consoleClosed() const override { return closed_; }
  void restoreStartMode(const DisplayState& display) override;

 private:
  // Handles one SDL event; returns true when it delivered a key press.
  bool handle(const SDL_Event& event, KeySink& keys);
  bool drainEvents(KeySink& keys);
  bool deliver(std::vector<KeyEvent>& events, KeySink& keys);
  void waitUntil(Clock::time_point due, KeySink& keys);
  void toggleFullScreen();
  void presentIfNeeded(const DisplayState& display);
  void draw(const DisplayState& display, BlinkPhase phase);
  void drawPicture(const Frame& picture, const WindowLayout& layout);
  bool ensureTexture(SDL_Texture*& texture, int width, int height, int access,
                     SDL_ScaleMode mode);
  void close();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;       // the picture at its own size
  SDL_Texture* intermediate_ = nullptr;  // the picture with whole-pixel columns, to shrink
  bool sdlStarted_ = false;
  bool closed_ = false;

  PollPacer pacer_;
  Clock::time_point start_ = Clock::now();
  Clock::duration frameInterval_ = std::chrono::milliseconds(1000 / kFallbackRefreshHz);
  Clock::time_point lastFrame_{};

  // What is on the screen now, so that a frame is drawn only when something changed.
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  BlinkPhase shownPhase_ = BlinkPhase::On;
  bool blinks_ = false;           // the display state of shownVersion_ has blinking cells
  std::uint64_t blinkVersion_ = ~std::uint64_t{0};
  bool windowChanged_ = true;     // resized, exposed or switched between window and full screen

  KeyAssembler assembler_;
  std::vector<KeyEvent> pending_;
};

bool WindowPlatform::open(const WindowOptions& options, std::string& error) {
  // A guide on a kiosk screen stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("rivuk: no window could be opened: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;

  int rowScale = kWindowedRowScale;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    while (rowScale > 1 && windowSizeFor(rowScale).height > desktop.h * 9 / 10) --rowScale;
    if (desktop.refresh_rate > 0) {
      frameInterval_ = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / desktop.refresh_rate));
    }
  }
  const PixelRect size = windowSizeFor(rowScale);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("RIVUK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (!window_) {
    error = std::string("rivuk: no window could be opened: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = std::string("rivuk: the window cannot be drawn in: ") + SDL_GetError();
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  start_ = Clock::now();
  pacer_ = PollPacer(start_);
  return true;
}

void WindowPlatform::close() {
  if (intermediate_) SDL_DestroyTexture(intermediate_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  intermediate_ = picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlStarted_ = false;
}

void WindowPlatform::poll(const DisplayState& display, KeySink& keys) {
  presentIfNeeded(display);
  waitUntil(pacer_.nextDue(Clock::now()), keys);
}

// Sleeps in SDL's event wait until the poll is due, handling what arrives; returns early
// once a key press has been handed on, so that the guide sees it at once.
void WindowPlatform::waitUntil(Clock::time_point due, KeySink& keys) {
  if (drainEvents(keys)) return;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= due || closed_) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) == 0) continue;
    bool delivered = handle(event, keys);
    delivered = drainEvents(keys) || delivered;
    if (delivered) return;
  }
}

bool WindowPlatform::drainEvents(KeySink& keys) {
  bool delivered = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) delivered = handle(event, keys) || delivered;
  assembler_.flush(pending_);
  return deliver(pending_, keys) || delivered;
}

bool WindowPlatform::deliver(std::vector<KeyEvent>& events, KeySink& keys) {
  const bool any = !events.empty();
  for (const KeyEvent& e : events) keys.keyPressed(e);
  events.clear();
  return any;
}

bool WindowPlatform::handle(const SDL_Event& event, KeySink& keys) {
  switch (event.type) {
    case SDL_QUIT:
      // The window's close button, the window manager, SIGTERM or SIGINT: the console is
      // gone, and the guide ends as on a break, with no key prompt.
      if (!closed_) {
        closed_ = true;
        keys.keyPressed(kCtrlBreak);
      }
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
      if (enter && (key.mod & KMOD_ALT) && !(key.mod & KMOD_CTRL)) {
        if (!event.key.repeat) toggleFullScreen();
        return false;
      }
      assembler_.keyDown(key.scancode, key.sym, key.mod, pending_);
      return deliver(pending_, keys);
    }
    case SDL_TEXTINPUT:
      assembler_.text(event.text.text, pending_);
      return deliver(pending_, keys);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          windowChanged_ = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      windowChanged_ = true;
      return false;
    default:
      return false;
  }
}

void WindowPlatform::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  windowChanged_ = true;
}

void WindowPlatform::presentIfNeeded(const DisplayState& display) {
  if (!renderer_) return;
  if (display.version != blinkVersion_) {
    blinkVersion_ = display.version;
    blinks_ = showsBlinkingCells(display);
  }
  const Clock::time_point now = Clock::now();
  const BlinkPhase phase = blinks_ ? blinkPhaseAt(now - start_) : BlinkPhase::On;
  const bool changed =
      windowChanged_ || display.version != shownVersion_ || phase != shownPhase_;
  // Never more frames than the display shows: a change within a frame's time of the last
  // one waits for a later poll.
  if (!changed || now - lastFrame_ < frameInterval_) return;
  draw(display, phase);
  lastFrame_ = now;
  shownVersion_ = display.version;
  shownPhase_ = phase;
  windowChanged_ = false;
}

bool WindowPlatform::ensureTexture(SDL_Texture*& texture, int width, int height, int access,
                                   SDL_ScaleMode mode) {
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

void WindowPlatform::draw(const DisplayState& display, BlinkPhase phase) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const WindowLayout layout = layoutWindow(width, height);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const std::uint32_t border = borderRgb(display);
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(border >> 16),
                         static_cast<Uint8>(border >> 8), static_cast<Uint8>(border), 255);
  const SDL_Rect band{layout.band.x, layout.band.y, layout.band.width, layout.band.height};
  SDL_RenderFillRect(renderer_, &band);
  drawPicture(renderPicture(display, phase), layout);
  SDL_RenderPresent(renderer_);
}

void WindowPlatform::drawPicture(const Frame& picture, const WindowLayout& layout) {
  if (!ensureTexture(picture_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING,
                     SDL_ScaleModeNearest)) {
    return;
  }
  SDL_UpdateTexture(picture_, nullptr, picture.pixels.data(),
                    picture.width * static_cast<int>(sizeof(std::uint32_t)));
  const SDL_Rect dest{layout.picture.x, layout.picture.y, layout.picture.width,
                      layout.picture.height};
  const bool direct = columnsDivideEvenly(picture.width, dest.w) ||
                      !SDL_RenderTargetSupported(renderer_);
  if (direct) {
    SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
    return;
  }
  // Whole-pixel columns first, then one smooth shrink to the 4:3 width.
  const int upscaledWidth = picture.width * columnUpscale(picture.width, dest.w);
  if (!ensureTexture(intermediate_, upscaledWidth, dest.h, SDL_TEXTUREACCESS_TARGET,
                     SDL_ScaleModeLinear)) {
    SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
    return;
  }
  SDL_SetRenderTarget(renderer_, intermediate_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, intermediate_, nullptr, &dest);
}

void WindowPlatform::writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void WindowPlatform::pause(const DisplayState& display, std::chrono::milliseconds duration) {
  DiscardingSink nobody;
  const Clock::time_point end = Clock::now() + duration;
  while (Clock::now() < end && !closed_) {
    presentIfNeeded(display);
    waitUntil(std::min(end, pacer_.nextDue(Clock::now())), nobody);
  }
}

void WindowPlatform::restoreStartMode(const DisplayState&) { close(); }

}  // namespace

WindowOptions windowOptionsFrom(const char* windowedSetting) {
  WindowOptions options;
  options.fullScreen = !(windowedSetting && std::string_view(windowedSetting) == "1");
  return options;
}

std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error) {
  auto platform = std::make_unique<WindowPlatform>();
  if (!platform->open(options, error)) return nullptr;
  return platform;
}

}  // namespace rivuk
