#include "platform/window/console_key_times.h"

namespace rivuk {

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
