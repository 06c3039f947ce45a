#include "platform/window/console_key_times.h"

#include <linux/input.h>

namespace rivuk {

bool isKeyPress(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  if (type != EV_KEY || value == 0) return false;
  return code < BTN_MISC || (code >= KEY_OK && code < BTN_DPAD_UP) ||
         (code > BTN_DPAD_RIGHT && code < BTN_TRIGGER_HAPPY);
}

void ConsoleKeyTimes::reported(Clock::time_point at) {
  if (toSkip_ > 0) {
    --toSkip_;  // SDL has handed this one on already
    return;
  }
  seen_.push_back(at);
}

ConsoleKeyTimes::Clock::time_point ConsoleKeyTimes::next(Clock::time_point now) {
  if (seen_.empty()) {
    ++owed_;
    return now;
  }
  const Clock::time_point at = seen_.front();
  seen_.pop_front();
  return at;
}

void ConsoleKeyTimes::endOfWakeUp() {
  seen_.clear();
  // Only the next read can see what SDL read first: a key of a device not read here (one
  // that came just now, before this reader opened it) is never seen, and skips nothing later.
  toSkip_ = owed_;
  owed_ = 0;
}

}  // namespace rivuk
