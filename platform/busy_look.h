#pragma once
// How often a busy guide's look for the break (Platform::lookForBreak, between the chunks of
// a data file) reaches the host's input: at most once every Platform::kBusyLookInterval since
// the input was last looked at, by a poll or by such a look, so that a long read is not slowed
// by a look after every chunk.

#include <chrono>

#include "platform/platform.h"

namespace rivuk {

class BusyLook {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BusyLook(Clock::time_point start = Clock::now()) : last_(start) {}

  // Whether a look at `now` goes ahead; one that does counts as the last look.
  bool due(Clock::time_point now) {
    if (now - last_ < Platform::kBusyLookInterval) return false;
    last_ = now;
    return true;
  }
  // The input was looked at `now` otherwise (a poll took what had come).
  void looked(Clock::time_point now) { last_ = now; }

 private:
  Clock::time_point last_;
};

}  // namespace rivuk
