#pragma once
// Paces keyboard polls at a fixed rate against a monotonic clock, for the real displays.
// Poll k is due at start + k periods; a late poll does not push the later ones back, so the
// rate holds on average. Only when the pacer falls more than a second behind (the machine
// was suspended, say) does it start counting afresh, so that no burst of thousands of
// instant polls can run an idle limit out.

#include <chrono>
#include <cstdint>

namespace rivuk {

class PollPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kDefaultPeriod{1000};

  explicit PollPacer(Clock::time_point start = Clock::now(),
                     std::chrono::microseconds period = kDefaultPeriod);

  // When the next poll is due, given the time now; advances to the poll after it.
  Clock::time_point nextDue(Clock::time_point now);

  std::uint64_t pollsDue() const { return polls_; }

 private:
  Clock::time_point start_;
  std::chrono::microseconds period_;
  std::uint64_t polls_ = 0;
};

}  // namespace rivuk
