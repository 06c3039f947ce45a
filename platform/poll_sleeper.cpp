#include "platform/poll_sleeper.h"

#include <algorithm>

namespace rivuk {

PollResult PollSleeper::poll(Host& host, KeyIntercept& intercept, std::uint64_t maxPolls) {
  const std::uint64_t taken = pacer_.lastSlot();
  const std::uint64_t bound = std::max<std::uint64_t>(maxPolls, 1);
  const std::uint64_t first = taken + 1;
  const std::uint64_t last = bound > kUnboundedPolls - taken ? kUnboundedPolls : taken + bound;
  std::uint64_t signalSlot = 0;  // the slot due when a signal came; 0 before one
  for (;;) {
    if (host.closed()) return PollResult::ended();
    const Clock::time_point now = host.now();
    // A stop and continuation count as a wake-up as late as the stop was long.
    if (host.takeContinued()) return finish(host, intercept, first, now);
    // The slot that ends this turn: the one that delivers the oldest key waiting, the one due
    // after a signal (the break check after it acts), or else the last one the caller lets
    // pass. It ends the turn when it is due, and takes every key that has arrived by then.
    std::uint64_t slot = last;
    if (const auto arrived = host.oldestKeyArrival()) slot = pacer_.slotFor(*arrived);
    if (signalSlot != 0) slot = std::min(slot, signalSlot);
    slot = std::min(slot, last);
    const Clock::time_point due = pacer_.dueAt(slot);
    if (now >= due) return finish(host, intercept, slot, now);
    if (host.sleepUntil(due) && signalSlot == 0) {
      signalSlot = std::min(pacer_.slotFor(host.now()), last);
    }
  }
}

PollResult PollSleeper::finish(Host& host, KeyIntercept& intercept, std::uint64_t slot,
                               Clock::time_point now) {
  // A late wake-up is one poll taken now, which delivers whatever has arrived by then.
  const Clock::time_point by = pacer_.isLate(slot, now) ? now : pacer_.dueAt(slot);
  const std::uint64_t polls = std::max<std::uint64_t>(pacer_.take(slot, now), 1);
  host.takeKeysArrivedBy(by, intercept);
  return PollResult::passed(polls);
}

}  // namespace rivuk
