#pragma once
// Paces keyboard polls at a fixed rate against a monotonic clock, for the real displays.
// Poll slot n is due at start + n periods; a late poll does not push the later ones back, so
// the rate holds on average. A display may poll slot by slot, or sleep until a key arrives or
// a deadline falls due and then count every slot that passed as a poll that found no key:
// a key that arrives at time t is delivered by the first slot due at or after t. Only when a
// wake-up comes more than a second after its slot was due (the machine was suspended, the
// process stopped), or the display knows the process was stopped, does the pacer start
// counting afresh, so that no burst of thousands of instant polls can run an idle limit out.
// A display whose wake-ups are held back by its host rather than by the guide's machine (a
// browser's hidden or frozen tab) counts every slot instead, late or not, as the machine
// would have kept polling meanwhile.

#include <chrono>
#include <cstdint>

namespace rivuk {

// What a wake-up more than a second late counts as.
enum class LateWakeUps { CountAfresh, CountEverySlot };

class PollPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kDefaultPeriod{1000};
  // A wake-up later than this after its slot was due starts the count afresh.
  static constexpr std::chrono::seconds kLateLimit{1};
  // The most slots the pacer can date at its usual period: slot n is due n periods after
  // the start, and the clock counts no further (about 292 years).
  static constexpr std::uint64_t kMostSlots =
      static_cast<std::uint64_t>(Clock::duration::max() / kDefaultPeriod);

  explicit PollPacer(Clock::time_point start = Clock::now(),
                     std::chrono::microseconds period = kDefaultPeriod,
                     LateWakeUps late = LateWakeUps::CountAfresh);

  // The slot of the last poll taken; 0 before the first, and right after a fresh start.
  std::uint64_t lastSlot() const { return last_; }

  // When slot `slot` is due: start + slot periods (the latest time point when that is out of
  // the clock's range).
  Clock::time_point dueAt(std::uint64_t slot) const;

  // The slot that delivers a key arriving at `at`: the first one due at or after it, and
  // never one already taken.
  std::uint64_t slotFor(Clock::time_point at) const;

  // Whether waking at `now` for slot `slot` is more than a second late and counts afresh.
  bool isLate(std::uint64_t slot, Clock::time_point now) const;

  // Takes the polls up to slot `slot` (after the last one taken), woken at `now`, and returns
  // how many polls they count as: slot - lastSlot(). A late wake-up counts as one poll, due
  // at `now`, and the slots start afresh from it.
  std::uint64_t take(std::uint64_t slot, Clock::time_point now);

  // Starts the slots afresh from `now`, which counts as the one poll taken then.
  void restart(Clock::time_point now);

 private:
  Clock::time_point start_;
  std::chrono::microseconds period_;
  LateWakeUps late_;
  std::uint64_t last_ = 0;
};

}  // namespace rivuk
