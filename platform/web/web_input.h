#pragma once
// The inputs the page kept while the guide slept, taken in order: key presses become PC
// keystrokes through the shared key table, presses on the canvas become presses on the grid,
// each with the time it came.

#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/arrival_queue.h"
#include "platform/keystroke.h"
#include "platform/tap_filter.h"
#include "platform/web/web_host.h"

namespace rivuk {

// The guide's input for one input of the page; nullopt when a PC would see none (a Shift
// key alone, a press beside the picture). `canvasWidth` x `canvasHeight` is the canvas the
// press was on.
std::optional<InputEvent> inputFor(const WebInput& input, int canvasWidth, int canvasHeight);

// The page's inputs waiting for the guide, in the order they came (see ArrivalQueue).
class WebInputs {
 public:
  using Clock = ArrivalQueue::Clock;

  // Takes every input `next` hands over (rivuk_web_take_input: what the page has kept); the
  // presses are read against a canvas of this size, the second of a double tap left out.
  void take(int canvasWidth, int canvasHeight, int (*next)(WebInput*));

  std::optional<Clock::time_point> oldestArrival() const { return waiting_.oldestArrival(); }
  std::size_t size() const { return waiting_.size(); }
  void clear() { waiting_.clear(); }
  // Moves the inputs that came by `by` to `out`, in order, at most `room` of them.
  template <typename Out>
  void takeArrivedBy(Clock::time_point by, std::size_t room, Out&& out) {
    waiting_.takeArrivedBy(by, room, std::forward<Out>(out));
  }

 private:
  ArrivalQueue waiting_;
  TapFilter taps_;
};

// A time of the page's clock (milliseconds) as a time point.
std::chrono::steady_clock::time_point pageTime(double ms);
// A time point as the page's milliseconds.
double pageMilliseconds(std::chrono::steady_clock::time_point at);

}  // namespace rivuk
