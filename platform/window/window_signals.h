#pragma once
// The signals that end or break the window display. SDL's own handlers are off; ours take
// SIGINT, SIGTERM and SIGHUP as the terminal display does: each raises the break, and the
// ending rule says how the ending goes (SIGTERM and SIGHUP end without the key prompt, as
// closing the window does, and so does a second SIGINT); SIGCONT, after the process was stopped, is
// news for the sleeping poll, which then counts afresh. A handler only stores to atomics and writes
// the wake-up descriptor, so that a guide asleep in ppoll wakes at once, and a signal that comes
// just before it sleeps still wakes it.

#include <signal.h>

#include "platform/ending_rule.h"

namespace rivuk {

class WindowSignals {
 public:
  // Installs the handlers for the life of this object (one at a time); `raiseBreak` raises
  // the guide's break request, `wakeFd` is the eventfd the guide's thread sleeps on.
  WindowSignals(void (*raiseBreak)() noexcept, int wakeFd);
  ~WindowSignals();
  WindowSignals(const WindowSignals&) = delete;
  WindowSignals& operator=(const WindowSignals&) = delete;

  // What the signals so far decide, by the ending rule.
  static Ending ending() noexcept;
  // The guide is to end without waiting for a key.
  static bool endRequested() noexcept;
  // Takes the news that the process was continued after a stop.
  static bool takeContinued() noexcept;

  // Blocks the handled signals in the calling thread for the life of this object, so that a
  // thread started meanwhile (SDL's) never takes them.
  class Blocked {
   public:
    Blocked();
    ~Blocked();
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

   private:
    sigset_t saved_{};  // the caller's signal mask
  };

 private:
  static constexpr int kCount = 4;
  struct sigaction previous_[kCount] {};
};

}  // namespace rivuk
