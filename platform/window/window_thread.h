#pragma once
// What runs on the SDL thread of the window display (see WindowScreen): the window's life
// (window_thread.cpp), the events it takes (window_events.cpp) and the frames it draws
// (window_drawing.cpp). Only the window display's own files include this.

#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_rules.h"
#include "platform/display_state.h"
#include "platform/render/screen_renderer.h"
#include "platform/tap_filter.h"
#include "platform/window/console_input.h"
#include "platform/window/console_key_times.h"
#include "platform/window/console_vt.h"
#include "platform/window/pointer_visibility.h"
#include "platform/window/renderer_presenter.h"
#include "platform/window/stamped_input.h"
#include "platform/window/surface_presenter.h"
#include "platform/window/window_layout.h"
#include "platform/window/window_screen.h"

namespace rivuk {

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
  static constexpr int kWindowedRowScale = 3;
  static constexpr int kFallbackRefreshHz = 60;
  // SDL's wait with no time limit: with nothing due the SDL thread sleeps until an event.
  static constexpr int kNoTimeLimit = -1;

  // The window's life (window_thread.cpp).
  // Makes the window and what it is drawn with, at the size and place `fullScreen` asks for.
  std::string makeWindow(bool fullScreen, bool windowManager, bool software);
  // The display connection broke: nothing of SDL may be called any more.
  static void connectionLost();
  // Another client destroyed the window: the same, and said so.
  static void windowDestroyed();
  void watchConnection();
  // Sleeps until SDL may have events, the guide's thread has news, or `timeout_ms` passes
  // (-1: no limit).
  void waitForEvents(int timeout_ms);
  void handOver();
  void takeDisplay();
  void closeWindow();

  // The events (window_events.cpp).
  void handle(const SDL_Event& event);
  void keyDown(const SDL_KeyboardEvent& key, Clock::time_point at);
  void fingerDown(const SDL_TouchFingerEvent& finger);
  void mouseDown(const SDL_MouseButtonEvent& button);
  // The presses and the absolute pointer's motion read from the console's input devices.
  void consolePointer();
  // A press at (x, y) of the window, in window coordinates, where the grid is drawn.
  void press(float x, float y, Clock::time_point at);
  void updatePointer(Clock::time_point now);

  // The frames (window_drawing.cpp).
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
  // Whether the guide's terminal is on the screen (always, but on the console).
  bool onScreen() const { return !vt_ || vt_->active(); }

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
  std::unique_ptr<ConsoleVt> vt_;          // on KMS/DRM: the switch to another terminal
  std::vector<ConsolePress> consolePresses_;
  ConsoleKeyTimes consoleKeyTimes_;  // on KMS/DRM: when the keys SDL reports came

  DisplayState display_;     // the state being shown
  bool blinks_ = false;      // it has blinking cells
  bool dirty_ = true;        // display or window changed since the last frame
  bool hasDisplay_ = false;  // a display state has come: nothing is drawn before it
  BlinkPhase shownPhase_ = BlinkPhase::On;
  Clock::time_point start_ = Clock::now();
  Clock::duration frameInterval_ = std::chrono::milliseconds(1000 / kFallbackRefreshHz);
  Clock::time_point lastFrame_{};
  PixelRect windowed_;  // the window's size when it is not full screen

  StampedInput input_;  // keys and presses of this wake-up, in the order they came
  PointerVisibility pointer_;
  TapFilter taps_;
  bool pointerShown_ = false;
};

}  // namespace rivuk
