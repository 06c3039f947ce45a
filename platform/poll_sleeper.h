#pragma once
// How a paced display lets keyboard polls pass: it sleeps until a key arrives, news
// comes (a signal, the window closed), or the last slot it may let pass falls due; after a key
// or a signal it sleeps on to the slot that takes it (less than a period), and it counts every
// slot slept through as a poll that found no key. The count and the poll that delivers a key
// are exactly those of polling slot by slot at 1000 a second: a key that arrives at time t is
// delivered by the first slot due at or after t. An idle wait with no bound sleeps with no
// time limit at all; a bounded one wakes once, when its last slot is due.
//
// A wake-up more than a second after its slot was due counts afresh (see PollPacer), so that
// a resumed guide does not fall back at once; a continuation after the process was stopped
// counts as a wake-up for the first slot of the turn, which is late when the turn began more
// than a second before.
//
// The display itself comes in through Host, so that the rule is tested without a host or a clock.

#include <cstdint>
#include <optional>

#include "platform/pacer.h"
#include "platform/platform.h"

namespace rivuk {

class PollSleeper {
 public:
  using Clock = PollPacer::Clock;

  // What the sleep needs of the window.
  class Host {
   public:
    virtual Clock::time_point now() const = 0;
    // Sleeps until `until` (Clock::time_point::max(): no limit) or news; true when woken by
    // news (keys handed over, a signal, the window closed), false when the time came. News
    // that came before the call ends it at once.
    virtual bool sleepUntil(Clock::time_point until) = 0;
    // When the oldest key still waiting arrived; nullopt when none waits.
    virtual std::optional<Clock::time_point> oldestKeyArrival() const = 0;
    // Shows `intercept` the keys that arrived by `by`, in order, and keeps what it passes for
    // Platform::deliver; later ones stay waiting.
    virtual void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& intercept) = 0;
    // The window has gone: no poll passes any more.
    virtual bool closed() const = 0;
    // Takes the news that the process was stopped and has been continued.
    virtual bool takeContinued() = 0;

   protected:
    ~Host() = default;
  };

  explicit PollSleeper(Clock::time_point start = Clock::now()) : pacer_(start) {}

  // Platform::poll for the window: at most `maxPolls` (at least 1) polls.
  PollResult poll(Host& host, KeyIntercept& intercept, std::uint64_t maxPolls);

 private:
  // Takes the polls up to `slot`, woken at `now`, and the keys the last of them delivers.
  PollResult finish(Host& host, KeyIntercept& intercept, std::uint64_t slot, Clock::time_point now);

  PollPacer pacer_;
};

}  // namespace rivuk
