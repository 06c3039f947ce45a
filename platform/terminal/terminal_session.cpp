#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/break_request.h"

namespace rivuk {
namespace {

// A crash: the handler runs once and the signal then takes its course.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                                 SIGILL,  SIGQUIT, SIGTRAP, SIGSYS};
// Signals whose default ends the process without a word: the terminal goes back first. So do
// the real-time signals, whose numbers are known only at run time.
constexpr int kFatalSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                 SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,    SIGSTKFLT};
constexpr std::size_t kRealTimeSlots = 64;
// Signals that are news for the guide: they wake its sleep and are taken by takeSignals.
constexpr int kNewsSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
// Signals that stop the process from the terminal: the typed suspend, and a background read
// or write of the terminal. Each gives the terminal back before the stop.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t kSignalCount = std::size(kCrashSignals) + std::size(kFatalSignals) +
                                     kRealTimeSlots + std::size(kNewsSignals) +
                                     std::size(kStopSignals) + 1;

// How long a handler waits for the terminal to take its bytes.
constexpr long kHandlerWriteLimitNs = 1'000'000'000;

// Bytes a handler writes: kept in fixed storage, published through the length.
struct ModeBytes {
  char bytes[TerminalSession::kModeCapacity + 1]{};
  std::atomic<std::size_t> length{0};

  void set(std::string_view text, bool cancelFirst) {
    length.store(0);
    std::size_t n = 0;
    // Cancel first: the signal may come in the middle of an escape sequence being written.
    if (cancelFirst && !text.empty()) bytes[n++] = '\x18';
    for (const char c : text) {
      if (n == sizeof bytes) break;
      bytes[n++] = c;
    }
    length.store(n);
  }
};

// What the handlers reach. Everything a handler reads is written before the handler that
// reads it is installed, or published through an atomic.
struct HeldTerminal {
  std::atomic<bool> open{false};
  std::atomic<bool> armed{false};     // the saved settings still need putting back
  std::atomic<bool> raw{false};       // `active` holds the settings of the run
  std::atomic<bool> modesOff{false};  // suspended: the modes are off until continued
  int fd = -1;
  termios saved{};
  termios active{};
  ModeBytes on;
  ModeBytes off;
  struct sigaction previous[kSignalCount]{};

  std::atomic<int> interrupts{0};
  std::atomic<bool> end{false};
  std::atomic<bool> hangUp{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> pending{false};
};
HeldTerminal held;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free);

long long monotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Writes from a handler on the non-blocking terminal, waiting for room up to the limit.
void writeFromHandler(const ModeBytes& what) {
  const char* bytes = what.bytes;
  std::size_t length = what.length.load();
  const long long until = monotonicNs() + kHandlerWriteLimitNs;
  while (length > 0) {
    const ssize_t n = ::write(held.fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;
    const long long left = until - monotonicNs();
    if (left <= 0) return;
    pollfd pfd{held.fd, POLLOUT, 0};
    ::poll(&pfd, 1, static_cast<int>(left / 1'000'000) + 1);
  }
}

// Modes off, settings of the start back; once.
void giveBack() {
  if (!held.armed.exchange(false)) return;
  if (!held.modesOff.load()) writeFromHandler(held.off);
  ::tcsetattr(held.fd, TCSANOW, &held.saved);
}

void onCrashOrFatal(int signal) {
  const int savedErrno = errno;
  giveBack();
  errno = savedErrno;
  // The handler was reset to the default on entry, so this ends the process as the signal
  // would have; for a fault, returning would re-run the faulting instruction to the same end.
  ::raise(signal);
}

void markPending() { held.pending.store(true); }

void resumeModes() {
  if (!held.armed.load() || !held.raw.load()) return;
  ::tcsetattr(held.fd, TCSANOW, &held.active);
  writeFromHandler(held.on);
}

// The stop signals are all blocked while this runs (see installAll), so that the terminal
// can be written and set also from a background process group.
void onSuspend(int signal) {
  const int savedErrno = errno;
  if (held.armed.load() && !held.modesOff.exchange(true)) {
    writeFromHandler(held.off);
    ::tcsetattr(held.fd, TCSANOW, &held.saved);
  }
  // Stop as the signal would have (the kernel lets an orphaned process group go on instead).
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(signal, &stop, &ours);
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &stopping, nullptr);
  ::raise(signal);
  ::pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  ::sigaction(signal, &ours, nullptr);
  // Continued: SIGCONT's handler has turned the modes on again, unless no stop came.
  if (held.modesOff.exchange(false)) {
    resumeModes();
    held.continued.store(true);
    markPending();
  }
  errno = savedErrno;
}

void onNews(int signal) {
  const int savedErrno = errno;
  // The break acts at the guide's next step even if no poll comes meanwhile.
  switch (signal) {
    case SIGINT:
      raiseBreakRequest();
      held.interrupts.fetch_add(1);
      break;
    case SIGTERM:
      raiseBreakRequest();
      held.end.store(true);
      break;
    case SIGHUP:
      raiseBreakRequest();
      held.hangUp.store(true);
      break;
    case SIGWINCH: held.resized.store(true); break;
    case SIGCONT:
      held.modesOff.store(false);
      resumeModes();
      held.continued.store(true);
      break;
    default: break;
  }
  markPending();
  errno = savedErrno;
}

void install(int signal, void (*handler)(int), int flags, struct sigaction& previous,
             const sigset_t* mask = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  if (mask != nullptr) {
    action.sa_mask = *mask;
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = flags;
  ::sigaction(signal, &action, &previous);
}

void ignore(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, &previous);
}

void installAll() {
  std::size_t slot = 0;
  for (const int signal : kCrashSignals) {
    install(signal, onCrashOrFatal, SA_RESETHAND | SA_NODEFER, held.previous[slot++]);
  }
  for (const int signal : kFatalSignals) {
    install(signal, onCrashOrFatal, SA_RESETHAND | SA_NODEFER, held.previous[slot++]);
  }
  for (std::size_t n = 0; n < kRealTimeSlots; ++n, ++slot) {
    const int signal = SIGRTMIN + static_cast<int>(n);
    if (signal <= SIGRTMAX)
      install(signal, onCrashOrFatal, SA_RESETHAND | SA_NODEFER, held.previous[slot]);
  }
  for (const int signal : kNewsSignals) {
    install(signal, onNews, SA_RESTART, held.previous[slot++]);
  }
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : kStopSignals) sigaddset(&stops, signal);
  for (const int signal : kStopSignals) {
    install(signal, onSuspend, SA_RESTART, held.previous[slot++], &stops);
  }
  ignore(SIGPIPE, held.previous[slot++]);
}

void uninstallAll() {
  std::size_t slot = 0;
  for (const int signal : kCrashSignals) ::sigaction(signal, &held.previous[slot++], nullptr);
  for (const int signal : kFatalSignals) ::sigaction(signal, &held.previous[slot++], nullptr);
  for (std::size_t n = 0; n < kRealTimeSlots; ++n, ++slot) {
    const int signal = SIGRTMIN + static_cast<int>(n);
    if (signal <= SIGRTMAX) ::sigaction(signal, &held.previous[slot], nullptr);
  }
  for (const int signal : kNewsSignals) ::sigaction(signal, &held.previous[slot++], nullptr);
  for (const int signal : kStopSignals) ::sigaction(signal, &held.previous[slot++], nullptr);
  // SIGPIPE stays ignored.
}

sigset_t newsSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kNewsSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& error) {
  if (held.open.exchange(true)) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  // A description of our own, so that making it non-blocking touches nobody else's.
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("no terminal (/dev/tty: ") + std::strerror(errno) + ")";
    held.open.store(false);
    return nullptr;
  }
  if (::tcgetattr(fd, &held.saved) != 0) {
    error = std::string("/dev/tty is not a terminal (") + std::strerror(errno) + ")";
    ::close(fd);
    held.open.store(false);
    return nullptr;
  }
  held.fd = fd;
  held.on.set({}, false);
  held.off.set({}, false);
  held.interrupts.store(0);
  held.end.store(false);
  held.hangUp.store(false);
  held.resized.store(false);
  held.continued.store(false);
  held.pending.store(false);
  held.raw.store(false);
  held.modesOff.store(false);
  held.armed.store(true);
  installAll();
  return std::unique_ptr<TerminalSession>(new TerminalSession(fd));
}

TerminalSession::~TerminalSession() { restore(); }

std::optional<std::uint8_t> TerminalSession::quitCharacter() const {
  const cc_t quit = held.saved.c_cc[VQUIT];
  if (quit == _POSIX_VDISABLE) return std::nullopt;
  return static_cast<std::uint8_t>(quit);
}

bool TerminalSession::enterRawMode() {
  termios raw = held.saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  held.raw.store(false);
  held.active = raw;
  held.raw.store(true);
  return ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

void TerminalSession::setModes(std::string_view on, std::string_view off) {
  held.on.set(on, false);
  held.off.set(off, true);
}

void TerminalSession::restore() noexcept {
  if (restored_) return;
  restored_ = true;
  if (held.armed.exchange(false)) ::tcsetattr(fd_, TCSANOW, &held.saved);
  uninstallAll();
  held.on.set({}, false);
  held.off.set({}, false);
  ::close(fd_);
  held.fd = -1;
  fd_ = -1;
  held.open.store(false);
}

SignalRequests TerminalSession::takeSignals() noexcept {
  held.pending.store(false);
  SignalRequests requests;
  requests.interrupts = held.interrupts.exchange(0);
  requests.end = held.end.exchange(false);
  requests.hangUp = held.hangUp.exchange(false);
  requests.resized = held.resized.exchange(false);
  requests.continued = held.continued.exchange(false);
  return requests;
}

SignalRequests TerminalSession::peekSignals() noexcept {
  SignalRequests requests;
  requests.interrupts = held.interrupts.load();
  requests.end = held.end.load();
  requests.hangUp = held.hangUp.load();
  requests.resized = held.resized.load();
  requests.continued = held.continued.load();
  return requests;
}

bool TerminalSession::signalPending() noexcept { return held.pending.load(); }

int TerminalSession::wait(pollfd* fds, nfds_t count, const timespec* timeout) noexcept {
  // Blocked from the look at `pending` until ppoll opens them: a signal in between waits for
  // ppoll, which it then ends at once.
  const sigset_t news = newsSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &news, &before);
  int result = -1;
  int error = EINTR;
  if (!held.pending.load()) {
    sigset_t during = before;
    for (const int signal : kNewsSignals) sigdelset(&during, signal);
    result = ::ppoll(fds, count, timeout, &during);
    error = errno;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return result;
}

void TerminalSession::useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace rivuk
