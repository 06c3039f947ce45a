/*
 * Slots convert to times and back from start_, and last_ marks the polls already counted; a late
 * take() moves start_ to now and zeroes last_.
 */
#include "platform/pacer.h"

#include <algorithm>

namespace rivuk {

// The minimum of one microsecond keeps the later divisions by the period from dividing by zero.
PollPacer::PollPacer(Clock::time_point start, std::chrono::microseconds period, LateWakeUps late)
    : start_(start), period_(std::max(period, std::chrono::microseconds(1))), late_(late) {}

PollPacer::Clock::time_point PollPacer::dueAt(std::uint64_t slot) const {
  const Clock::duration period = period_;
  const auto room = static_cast<std::uint64_t>((Clock::time_point::max() - start_) / period);
  if (slot > room) return Clock::time_point::max();
  return start_ + period * static_cast<Clock::rep>(slot);
}

std::uint64_t PollPacer::slotFor(Clock::time_point at) const {
  std::uint64_t slot = 0;
  if (at > start_) {
    const Clock::duration since = at - start_;
    const Clock::duration period = period_;
    // Rounds up: with a period of 1000 microseconds, a key 2500 after start_ gets slot 3, one at
    // exactly 2000 slot 2.
    slot =
        static_cast<std::uint64_t>(since / period) + (since % period != Clock::duration{} ? 1 : 0);
  }
  return std::max(slot, last_ + 1);
}

bool PollPacer::isLate(std::uint64_t slot, Clock::time_point now) const {
  if (late_ == LateWakeUps::CountEverySlot) return false;
  const Clock::time_point due = dueAt(slot);
  return now > due && now - due > kLateLimit;
}

std::uint64_t PollPacer::take(std::uint64_t slot, Clock::time_point now) {
  if (isLate(slot, now)) {
    restart(now);
    return 1;
  }
  // A slot already taken counts as 0 instead of wrapping the unsigned difference.
  const std::uint64_t polls = slot > last_ ? slot - last_ : 0;
  last_ = std::max(slot, last_);
  return polls;
}

void PollPacer::restart(Clock::time_point now) {
  start_ = now;
  last_ = 0;
}

}  // namespace rivuk
