#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/break_request.h"

namespace rivuk {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr int kRequestSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr std::size_t kSignalCount = std::size(kCrashSignals) + std::size(kRequestSignals);
constexpr std::size_t kResetCapacity = 256;

// What the handlers reach. Everything a handler reads is written before the handler that
// reads it is installed, or published through an atomic.
struct HeldTerminal {
  std::atomic<bool> open{false};
  std::atomic<bool> armed{false};  // the saved settings still need putting back
  int fd = -1;
  termios saved{};
  char reset[kResetCapacity]{};
  std::atomic<std::size_t> resetLength{0};
  struct sigaction previous[kSignalCount]{};

  std::atomic<int> interrupts{0};
  std::atomic<bool> end{false};
  std::atomic<bool> hangUp{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> pending{false};
};
HeldTerminal held;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free);

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void onCrash(int signal) {
  const int saved_errno = errno;
  if (held.armed.exchange(false)) {
    writeAll(held.fd, held.reset, held.resetLength.load());
    ::tcsetattr(held.fd, TCSANOW, &held.saved);
  }
  errno = saved_errno;
  // The handler was reset to the default on entry, so this ends the process as the signal
  // would have; for a fault, returning would re-run the faulting instruction to the same end.
  ::raise(signal);
}

void onRequest(int signal) {
  // The break acts at the guide's next step even if no poll comes meanwhile.
  if (signal != SIGWINCH) raiseBreakRequest();
  switch (signal) {
    case SIGINT: held.interrupts.fetch_add(1); break;
    case SIGTERM: held.end.store(true); break;
    case SIGHUP: held.hangUp.store(true); break;
    case SIGWINCH: held.resized.store(true); break;
    default: break;
  }
  held.pending.store(true);
}

void install(int signal, void (*handler)(int), int flags, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, &previous);
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& error) {
  if (held.open.exchange(true)) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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
  held.resetLength.store(0);
  held.interrupts.store(0);
  held.end.store(false);
  held.hangUp.store(false);
  held.resized.store(false);
  held.pending.store(false);
  held.armed.store(true);

  std::size_t slot = 0;
  for (const int signal : kCrashSignals) {
    install(signal, onCrash, SA_RESETHAND | SA_NODEFER, held.previous[slot++]);
  }
  for (const int signal : kRequestSignals) {
    install(signal, onRequest, SA_RESTART, held.previous[slot++]);
  }
  return std::unique_ptr<TerminalSession>(new TerminalSession(fd));
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::setCrashReset(std::string_view bytes) {
  // Cancel first: a crash may come in the middle of an escape sequence being written.
  static constexpr char kCancel = '\x18';
  held.resetLength.store(0);
  std::size_t length = 0;
  held.reset[length++] = kCancel;
  for (const char c : bytes) {
    if (length == kResetCapacity) break;
    held.reset[length++] = c;
  }
  held.resetLength.store(length);
}

void TerminalSession::restore() noexcept {
  if (restored_) return;
  restored_ = true;
  if (held.armed.exchange(false)) ::tcsetattr(fd_, TCSADRAIN, &held.saved);
  std::size_t slot = 0;
  for (const int signal : kCrashSignals) ::sigaction(signal, &held.previous[slot++], nullptr);
  for (const int signal : kRequestSignals) ::sigaction(signal, &held.previous[slot++], nullptr);
  held.resetLength.store(0);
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
  return requests;
}

bool TerminalSession::signalPending() noexcept { return held.pending.load(); }

}  // namespace rivuk
