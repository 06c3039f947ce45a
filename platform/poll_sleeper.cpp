#include "platform/poll_sleeper.h"

#include <algorithm>

namespace rivuk {

PollResult PollSleeper::poll(Host& host, KeyIntercept& intercept, std::uint64_t maxPolls) {
  const std::uint64_t taken = pacer_.lastSlot();
  const std::uint64_t bound = std::max<std::uint64_t>(maxPolls, 1);
  const std::uint64_t last = bound > kUnboundedPolls - taken ? kUnboundedPolls : taken + bound;
  std::uint64_t signalSlot = 0;  // the slot due when a signal came; 0 before one
  for (;;) {
    if (host.closed()) return PollResult::ended();
    const Clock::time_point now = host.now();
    if (host.takeContinued()) {
      pacer_.restart(now);
      host.takeKeysArrivedBy(now, intercept);
      return PollResult::passed(1);
    }
    const Clock::time_point own = host.nextOwnWake();
    if (now >= own) {
      host.ownWakeDue(now);
      continue;
    }
    // The slot that ends this turn, and when: the one that delivers the oldest key waiting,
    // as soon as its period has begun; the one due after a signal, when it is due; or else
    // the last one the caller lets pass, when it is due. It takes every key that has arrived
    // by the time it is due.
    std::uint64_t slot = last;
    Clock::time_point ends = Clock::time_point::max();
    if (const auto arrived = host.oldestKeyArrival()) {
      slot = std::min(pacer_.slotFor(*arrived), last);
      ends = pacer_.dueAt(slot - 1);
    } else {
      if (signalSlot != 0) slot = std::min(slot, signalSlot);
      ends = pacer_.dueAt(slot);
    }
    if (now >= ends) return finish(host, intercept, slot, now);
    if (host.sleepUntil(std::min(ends, own)) && signalSlot == 0) {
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
