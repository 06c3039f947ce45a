#pragma once
// The controlling terminal, held for the run, and the one scheme of signals for it.
//
// Opening the terminal saves its settings and arms their restore before anything is changed.
// From then on every signal has one meaning:
// - SIGINT, SIGTERM and SIGHUP end the guide: their handlers raise the break request at once
//   and note how the ending is to go. SIGWINCH notes a resize, SIGCONT a continuation.
// - A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGTRAP, SIGSYS) and every
//   other catchable signal whose default ends the process (SIGUSR1, SIGUSR2, SIGALRM,
//   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR, SIGSTKFLT, the real-time signals)
//   give the terminal back first (the modes off, the settings of the start) and then end the
//   process the way the signal would.
// - SIGTSTP puts every mode the guide turned on off again and the settings of the start back,
//   stops, and on continuing turns them on again; the guide then redraws.
// - SIGPIPE is ignored: a write to a reader that has gone fails instead.
//
// The guide's sleeps go through wait(): the signals that wake it are blocked from the last
// look at what they asked for until ppoll opens them, so that none can arrive in between and
// be slept through.
//
// Signal handlers need state they can reach without arguments, so the one session that can
// be open at a time keeps that state in its file; the handlers only store to atomics and make
// async-signal-safe calls, and none of their writes waits more than a second for the terminal.

#include <poll.h>
#include <time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rivuk {

// What the signals asked for since the last look.
struct SignalRequests {
  int interrupts = 0;      // SIGINT: a break, as Ctrl+Break
  bool end = false;        // SIGTERM: end now, waiting for no key
  bool hangUp = false;     // SIGHUP: the terminal has gone away
  bool resized = false;    // SIGWINCH
  bool continued = false;  // SIGCONT: the screen may have been drawn over meanwhile
};

class TerminalSession {
 public:
  // The most bytes kept for each of the mode strings.
  static constexpr std::size_t kModeCapacity = 255;

  // Opens /dev/tty as a descriptor of our own, non-blocking. On failure returns null and
  // says why in `error`.
  static std::unique_ptr<TerminalSession> open(std::string& error);
  // The guide's glyphs need a UTF-8 terminal; any locale that is not UTF-8 gets the C one
  // that is, for character handling only (numbers keep reading in the C locale).
  static void useUtf8Characters();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int fd() const { return fd_; }

  // The terminal's quit character as it was set at the start (`stty quit`); nullopt when it
  // is turned off (`stty quit undef`).
  std::optional<std::uint8_t> quitCharacter() const;

  // The keys as the terminal sends them: no line editing, no echo, no signals from keys
  // (Ctrl+C and Ctrl+Z are keys), no flow control, no translation of line ends either way.
  // False when the terminal refuses.
  bool enterRawMode();

  // The bytes that turn the guide's modes on (the alternate screen, the cursor hidden, a
  // keyboard protocol) and off again. The off bytes are written by a crash, by a fatal signal
  // and on suspension, the on bytes on continuing. Set the off bytes of a mode before the
  // mode is first turned on.
  void setModes(std::string_view on, std::string_view off);

  // Terminal settings back as they were at the start, without waiting for output to drain,
  // signal handlers as they were; closes the terminal. SIGPIPE stays ignored, for the writes
  // to standard output that the ending may still make. Safe to run more than once.
  void restore() noexcept;

  // Takes what the signals asked for since the last call.
  static SignalRequests takeSignals() noexcept;
  // What takeSignals would take now, left for it.
  static SignalRequests peekSignals() noexcept;
  // Whether a signal has arrived that takeSignals has not taken yet.
  static bool signalPending() noexcept;

  // ppoll on `fds` until one is ready, `timeout` (null: no limit) passes, or a signal arrives.
  // Returns at once, as interrupted (-1, EINTR), when a signal is already pending.
  static int wait(pollfd* fds, nfds_t count, const timespec* timeout) noexcept;

 private:
  explicit TerminalSession(int fd) : fd_(fd) {}
  int fd_ = -1;
  bool restored_ = false;
};

}  // namespace rivuk
