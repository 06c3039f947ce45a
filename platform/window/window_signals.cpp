/*
 * Turns four signals into atomics that the guide's thread reads. The constructor fills the shared
 * state and then installs one handler for all four; the destructor puts the former handlers back.
 * The handler records the signal and then writes the wake-up descriptor, and the static queries
 * work from what was recorded.
 */
#include "platform/window/window_signals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "platform/host/wake_descriptor.h"

namespace rivuk {
namespace {

// The ending signals, and the continuation, which is only news.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGCONT};

// What the handler shares with the guide's thread.
std::atomic<void (*)() noexcept> breakRaiser{nullptr};
std::atomic<int> wakeDescriptor{-1};
std::atomic<int> interrupts{0};
std::atomic<bool> terminated{false};
std::atomic<bool> hungUp{false};
std::atomic<bool> continued{false};
// A lock here could deadlock: the handler may interrupt the very thread that holds it.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void wakeGuide() { WakeDescriptor::wake(wakeDescriptor.load()); }

void onSignal(int signal) {
  // The interrupted code may be about to read its own errno.
  const int savedErrno = errno;
  if (signal == SIGCONT) {
    continued.store(true);
  } else {
    if (signal == SIGINT) interrupts.fetch_add(1);
    if (signal == SIGTERM) terminated.store(true);
    if (signal == SIGHUP) hungUp.store(true);
    if (auto* raiseBreak = breakRaiser.load()) raiseBreak();
  }
  // Last, so that the woken thread finds the news already stored.
  wakeGuide();
  errno = savedErrno;
}

}  // namespace

WindowSignals::WindowSignals(void (*raiseBreak)() noexcept, int wakeFd) {
  static_assert(sizeof kSignals / sizeof kSignals[0] == kCount);
  // Set before any handler is installed, since a signal may arrive straight after; the flags are
  // static and may hold news from an earlier object.
  breakRaiser.store(raiseBreak);
  wakeDescriptor.store(wakeFd);
  interrupts.store(0);
  terminated.store(false);
  hungUp.store(false);
  continued.store(false);
  for (int i = 0; i < kCount; ++i) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(kSignals[i], &action, &previous_[i]);
  }
}

WindowSignals::~WindowSignals() {
  for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  wakeDescriptor.store(-1);
  breakRaiser.store(nullptr);
}

// Reading takes nothing away: the answer is worked out afresh from the totals, so two SIGINTs
// count as 2 at every call.
Ending WindowSignals::ending() noexcept {
  return afterNews(Ending::None, {interrupts.load(), terminated.load(), hungUp.load()});
}

bool WindowSignals::endRequested() noexcept { return endsWithoutPrompt(ending()); }

// Several SIGCONTs between two calls merge into one piece of news.
bool WindowSignals::takeContinued() noexcept { return continued.exchange(false); }

WindowSignals::Blocked::Blocked() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

// Restores the mask instead of unblocking, so signals the caller had blocked before stay blocked.
WindowSignals::Blocked::~Blocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace rivuk
