#pragma once
// How a paced display lets keyboard polls pass: it sleeps until a key arrives, news comes (a
// signal, the host closed), something of the host's own falls due (see Host::nextOwnWake), or
// the last slot it may let pass is due, and counts every slot slept through as a poll that
// found no key. The count and the poll that delivers a key are exactly those of polling slot
// by slot at 1000 a second: a key that arrives at time t is delivered by the first slot due
// at or after t. That slot ends the turn as soon as the key is there, once the slot's own
// period has begun, so that a key is taken without waiting out its period, and keys held back
// for a full queue still go in one period apart. After a signal the turn ends with the slot
// due after it (the break check after that slot acts). An idle wait with no bound sleeps with
// no time limit at all; a bounded one wakes once, when its last slot is due.
//
// A wake-up more than a second after its slot was due counts afresh (see PollPacer), and so
// does every continuation after the process was stopped, wherever the stop landed (asleep,
// drawing, reading a file, between two polls): the turn ends with one poll, and the slots
// start again from the continuation, so that a resumed guide does not fall back at once.
// A display made with LateWakeUps::CountEverySlot counts a late wake-up's slots all the same.
//
// The display itself comes in through Host, so that the rule is tested without a host or a
// clock.

#include <cstdint>
#include <optional>

#include "platform/pacer.h"
#include "platform/platform.h"

namespace rivuk {

class PollSleeper {
 public:
  using Clock = PollPacer::Clock;

  // What the sleep needs of the display.
  class Host {
   public:
    virtual Clock::time_point now() const = 0;
    // Sleeps until `until` (Clock::time_point::max(): no limit), a signal or other news;
    // true when woken by a signal or the host's closing, false otherwise (the time came, or
    // something the next look at the host finds: a key, a new deadline of its own). A signal
    // that came before the call ends it at once.
    virtual bool sleepUntil(Clock::time_point until) = 0;
    // When the oldest key still waiting arrived; nullopt when none waits.
    virtual std::optional<Clock::time_point> oldestKeyArrival() const = 0;
    // Shows `intercept` the keys that arrived by `by`, in order, and keeps what it passes for
    // Platform::deliver; later ones stay waiting.
    virtual void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& intercept) = 0;
    // The host has gone: no poll passes any more.
    virtual bool closed() const = 0;
    // Takes the news that the process was stopped and has been continued.
    virtual bool takeContinued() = 0;
    // The next moment the host must wake for its own sake (a key decoder's Escape timeout, a
    // blink phase while a blinking cell is shown); Clock::time_point::max() for none.
    virtual Clock::time_point nextOwnWake() const { return Clock::time_point::max(); }
    // That moment has come (at `now`): the host does what it woke for.
    virtual void ownWakeDue(Clock::time_point now) { (void)now; }

   protected:
    ~Host() = default;
  };

  explicit PollSleeper(Clock::time_point start = Clock::now(),
                       LateWakeUps late = LateWakeUps::CountAfresh)
      : pacer_(start, PollPacer::kDefaultPeriod, late) {}

  // Platform::poll for a paced display: at most `maxPolls` (at least 1) polls.
  PollResult poll(Host& host, KeyIntercept& intercept, std::uint64_t maxPolls);

 private:
  // Takes the polls up to `slot`, woken at `now`, and the keys the last of them delivers.
  PollResult finish(Host& host, KeyIntercept& intercept, std::uint64_t slot, Clock::time_point now);

  PollPacer pacer_;
};

}  // namespace rivuk
