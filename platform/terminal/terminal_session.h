#pragma once
// The controlling terminal, held for the run. Opening it saves its settings and arms their
// restore before anything is changed: on the normal ending, on SIGINT, SIGTERM and SIGHUP
// (which raise the break request at once, and tell the platform how to end), and on a crash (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL, SIGQUIT), where the handler writes a prepared reset string, puts the saved
// settings back and lets the signal take its course. Restoring twice is harmless.
//
// Signal handlers need state they can reach without arguments, so the one session that can
// be open at a time keeps that state in its file; the handlers only store to atomics and
// make async-signal-safe calls.

#include <memory>
#include <string>
#include <string_view>

namespace rivuk {

// What the signals asked for since the last look.
struct SignalRequests {
  int interrupts = 0;     // SIGINT: a break, as Ctrl+Break
  bool end = false;       // SIGTERM: end now, waiting for no key
  bool hangUp = false;    // SIGHUP: the terminal has gone away
  bool resized = false;   // SIGWINCH
};

class TerminalSession {
 public:
  // Opens /dev/tty. On failure returns null and says why in `error`.
  static std::unique_ptr<TerminalSession> open(std::string& error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int fd() const { return fd_; }

  // The bytes a crash writes before the settings go back: leave the alternate screen, show
  // the cursor, plain colours, keyboard protocol off. Up to 255 bytes are kept.
  void setCrashReset(std::string_view bytes);

  // Terminal settings and signal handlers back as they were at the start; closes the
  // terminal. Safe to run more than once.
  void restore() noexcept;

  // Takes what the signals asked for since the last call.
  static SignalRequests takeSignals() noexcept;
  // Whether a signal has arrived that takeSignals has not taken yet.
  static bool signalPending() noexcept;

 private:
  explicit TerminalSession(int fd) : fd_(fd) {}
  int fd_ = -1;
  bool restored_ = false;
};

}  // namespace rivuk
