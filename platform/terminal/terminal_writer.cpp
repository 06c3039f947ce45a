/*
 * Keeps the bytes a terminal has not yet taken in one string and writes them out as room appears.
 * send() appends and tries at once; flush() alternates between waiting for room and writing until
 * the string is empty or something ends the wait. Both share gone_, which is not reset once set:
 * the queue is emptied and later sends are ignored.
 */
#include "platform/terminal/terminal_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/wait_span.h"
#include "platform/terminal/terminal_session.h"

namespace rivuk {
namespace {

// The most memory kept for bytes waiting once none wait.
constexpr std::size_t kKeptCapacity = 64 * 1024;

}  // namespace

void TerminalWriter::send(std::string_view bytes) {
  if (gone_) return;
  queued_.append(bytes);
  if (!writeSome()) {
    gone_ = true;
    queued_.clear();
  }
}

// A full terminal counts as success, with the rest still queued: of 10 bytes with 6 taken before
// EAGAIN, 4 stay at the front for the next call.
bool TerminalWriter::writeSome() {
  std::size_t written = 0;
  while (written < queued_.size()) {
    const ssize_t n = ::write(fd_, queued_.data() + written, queued_.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;  // EIO after a hang-up, EPIPE, or a terminal that takes nothing
  }
  queued_.erase(0, written);
  // What a large frame took is given back once it is written.
  if (queued_.empty() && queued_.capacity() > kKeptCapacity) queued_ = std::string();
  return true;
}

TerminalWriter::Flushed TerminalWriter::flush(std::optional<Clock::time_point> deadline,
                                              bool stopOnSignal) {
  for (;;) {
    if (gone_) return Flushed::Gone;
    if (queued_.empty()) return Flushed::All;
    if (stopOnSignal && TerminalSession::signalPending()) return Flushed::Interrupted;
    pollfd pfd{fd_, POLLOUT, 0};
    timespec wait{};
    const timespec* limit = nullptr;
    if (deadline) {
      const auto left = *deadline - Clock::now();
      // Tested before the wait, so that no negative span is handed on as a timeout.
      if (left <= Clock::duration::zero()) return Flushed::TimedOut;
      wait = toTimespec(left);
      limit = &wait;
    }
    const int ready =
        stopOnSignal ? TerminalSession::wait(&pfd, 1, limit) : ::ppoll(&pfd, 1, limit, nullptr);
    // EINTR matches none of the branches; the loop then looks again at the signal, the queue and
    // the deadline.
    if (ready < 0 && errno != EINTR) {
      gone_ = true;
    } else if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
               (pfd.revents & POLLOUT) == 0) {
      gone_ = true;
    } else if (ready > 0 && !writeSome()) {
      gone_ = true;
    }
    if (gone_) queued_.clear();
  }
}

}  // namespace rivuk
