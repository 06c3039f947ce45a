#include "platform/pacer.h"

namespace rivuk {

PollPacer::PollPacer(Clock::time_point start, std::chrono::microseconds period)
    : start_(start), period_(period) {}

PollPacer::Clock::time_point PollPacer::nextDue(Clock::time_point now) {
  ++polls_;
  Clock::time_point due = start_ + period_ * polls_;
  if (now - due > std::chrono::seconds(1)) {
    start_ = now;
    polls_ = 0;
    due = now;
  }
  return due;
}

}  // namespace rivuk
