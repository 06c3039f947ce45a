#include "platform/window/window_screen.h"

#include <SDL2/SDL.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <future>

#include "platform/host/wait_span.h"
#include "platform/window/video_start.h"
#include "platform/window/window_thread.h"

namespace rivuk {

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
  return arrivals_.oldestArrival();
}

void WindowScreen::takeKeysArrivedBy(Clock::time_point by, std::vector<InputEvent>& out,
                                     std::size_t most) {
  std::lock_guard lock(mutex_);
  arrivals_.takeArrivedBy(by, most, [&out](const InputEvent& event) { out.push_back(event); });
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
