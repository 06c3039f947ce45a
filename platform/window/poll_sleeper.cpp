#include "platform/window/poll_sleeper.h"

#include <algorithm>

namespace rivuk {

PollResult PollSleeper::poll(Host& host, KeySink& keys, std::uint64_t maxPolls) {
  const std::uint64_t taken = pacer_.lastSlot();
  const std::uint64_t bound = std::max<std::uint64_t>(maxPolls, 1);
  const std::uint64_t first = taken + 1;
  const std::uint64_t last = bound > kUnboundedPolls - taken ? kUnboundedPolls : taken + bound;
  bool news = false;
  for (;;) {
    if (host.closed()) return PollResult::ended();
    const Clock::time_point now = host.now();
    // A stop and continuation count as a wake-up as late as the stop was long.
    if (host.takeContinued()) return finish(host, keys, first, now);
    if (const auto arrived = host.oldestKeyArrival()) {
      return finish(host, keys, std::min(pacer_.slotFor(*arrived), last), now);
    }
    // A signal: the poll due now ends the sleep, and the break check after it acts.
    if (news) return finish(host, keys, std::min(pacer_.slotFor(now), last), now);
    const Clock::time_point due = pacer_.dueAt(last);
    if (now >= due) return finish(host, keys, last, now);
    news = host.sleepUntil(due);
  }
}

PollResult PollSleeper::finish(Host& host, KeySink& keys, std::uint64_t slot,
                               Clock::time_point now) {
  // A late wake-up is one poll taken now, which delivers whatever has arrived by then.
  const Clock::time_point by = pacer_.isLate(slot, now) ? now : pacer_.dueAt(slot);
  const std::uint64_t polls = std::max<std::uint64_t>(pacer_.take(slot, now), 1);
  host.deliverKeysArrivedBy(by, keys);
  return PollResult::passed(polls);
}

}  // namespace rivuk
