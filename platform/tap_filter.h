#pragma once
// A double tap is one tap: a finger that touches twice in quick succession at one place (as
// on a phone, where a double tap is a habit) chooses once, so that the second touch does
// not land on the screen the first one brought up. A tap within 300 ms of the one before
// and within a cell's width of it is left out; taps in other places, or slower, all count.
// Key presses and key scripts are no taps and never pass here.

#include <chrono>
#include <optional>

namespace rivuk {

class TapFilter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kWithin{300};

  // Whether a tap at (x, y) at `at` counts; `reach` is a cell's width in the units of x and
  // y. Every tap, counted or not, is the one before for the next.
  bool counts(double x, double y, double reach, Clock::time_point at);

 private:
  struct Tap {
    double x, y;
    Clock::time_point at;
  };
  std::optional<Tap> last_;
};

}  // namespace rivuk
