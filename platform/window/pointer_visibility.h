#pragma once
// When the window shows the mouse pointer: never on a touch screen, and only while the mouse
// moves. It hides on a touch and once the mouse has been still for three seconds; moving the
// mouse shows it again. Time comes in from outside, so that the rule is tested without a clock.

#include <chrono>
#include <optional>

namespace rivuk {

class PointerVisibility {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kStillLimit{3};

  // A real mouse moved (not one SDL makes up from a touch).
  void mouseMoved(Clock::time_point now) {
    shown_ = true;
    hideAt_ = now + kStillLimit;
  }
  // A finger touched the screen.
  void touched() { shown_ = false; }

  bool visibleAt(Clock::time_point now) const { return shown_ && now < hideAt_; }
  // When the pointer is next due to hide, while it shows.
  std::optional<Clock::time_point> nextChange(Clock::time_point now) const {
    if (!visibleAt(now)) return std::nullopt;
    return hideAt_;
  }

 private:
  bool shown_ = false;
  Clock::time_point hideAt_{};
};

}  // namespace rivuk
