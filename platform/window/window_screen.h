#pragma once
// The SDL side of the window display. SDL lives on a thread of its own that owns the window,
// sleeps until the display connection or the guide's thread has news, turns key events into
// PC keystrokes and finger touches and left-button clicks into presses on the grid, and draws
// a frame only when the display state changed, a blink phase flipped or the window needs it,
// never more often than the display refreshes. The guide's thread hands display states in and
// takes keystrokes and presses out, and never touches SDL (on X11): it sleeps in ppoll on an
// eventfd that the SDL thread writes when keys wait or the window has gone, and that the
// signal handlers write too.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/arrival_queue.h"
#include "platform/display_state.h"
#include "platform/host/wake_descriptor.h"
#include "platform/keystroke.h"
#include "platform/window/window_signals.h"

namespace rivuk {

class WindowScreen {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the ending signals (see WindowSignals; `raiseBreak` raises the guide's break),
  // starts the SDL thread and opens the window, full screen or not; null with the reason in
  // `error` when no window can be opened, or when SDL could only draw where nobody sees.
  static std::unique_ptr<WindowScreen> open(bool fullScreen, void (*raiseBreak)() noexcept,
                                            std::string& error);

  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;
  ~WindowScreen();

  // From the guide's thread: show this display state (copied; call it when it changed).
  void show(const DisplayState& display);
  // Sleeps until `until` (Clock::time_point::max(): no limit) or news: keystrokes handed
  // over, the window closed, a signal. True when news woke it; news that came before the call
  // ends it at once, so none is lost between a look and the sleep.
  bool sleepUntil(Clock::time_point until);
  // When the oldest keystroke or press waiting arrived, if one waits.
  std::optional<Clock::time_point> oldestKeyArrival();
  // Moves the keystrokes and presses that arrived by `by` into `out`, in the order they came,
  // at most `most` of them; the others stay waiting.
  void takeKeysArrivedBy(Clock::time_point by, std::vector<InputEvent>& out, std::size_t most);
  // The window was closed (its button, the window manager) or its display has gone.
  bool closed() const { return closed_.load(); }
  // The connection to the display broke under the window (the X server went away).
  bool connectionLost() const { return lost_.load(); }
  // Another client destroyed the window; the window counts as lost with its connection.
  bool windowDestroyed() const { return destroyed_.load(); }
  // What the guide's thread sleeps on; a write of 1 wakes it.
  int wakeDescriptor() const { return wake_.fd(); }
  // Closes the window and ends the SDL thread; safe to call twice.
  void close();

 private:
  class Thread;
  WindowScreen() = default;
  // Wakes the SDL thread to look at what the guide's thread has left it.
  void wakeSdlThread();

  // What the two threads share, under `mutex_`.
  std::mutex mutex_;
  DisplayState display_;
  bool displayChanged_ = false;
  ArrivalQueue arrivals_;  // keys and presses handed over, in the order they came
  bool stopping_ = false;

  std::atomic<bool> closed_{false};
  std::atomic<bool> lost_{false};
  std::atomic<bool> destroyed_{false};
  WakeDescriptor wake_;  // keys wait, the window has gone, or a signal came
  // The SDL thread waits on `sdlWake_` and the X connection, or the Linux console's input
  // devices, itself (`ownWait_`); on the other video drivers in SDL's event wait, which the
  // SDL user event `wakeEvent_` ends.
  WakeDescriptor sdlWake_;
  bool ownWait_ = false;
  std::uint32_t wakeEvent_ = 0;
  std::thread thread_;
  std::optional<WindowSignals> signals_;  // from before the window opens to after it closes

  friend class Thread;
};

}  // namespace rivuk
