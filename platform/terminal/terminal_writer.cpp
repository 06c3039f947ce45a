#include "platform/terminal/terminal_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/host/timespec.h"
#include "platform/terminal/terminal_session.h"

namespace rivuk {

void TerminalWriter::send(std::string_view bytes) {
  if (gone_) return;
  queued_.append(bytes);
  if (!writeSome()) {
    gone_ = true;
    queued_.clear();
  }
}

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
      if (left <= Clock::duration::zero()) return Flushed::TimedOut;
      wait = toTimespec(left);
      limit = &wait;
    }
    const int ready =
        stopOnSignal ? TerminalSession::wait(&pfd, 1, limit) : ::ppoll(&pfd, 1, limit, nullptr);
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

bool writeWithin(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  while (!bytes.empty()) {
    pollfd pfd{fd, POLLOUT, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) return false;
    const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (pfd.revents & POLLOUT) == 0) return false;
    // A piece no larger than a pipe takes at once, so that the write cannot block for long.
    const std::size_t piece = std::min<std::size_t>(bytes.size(), PIPE_BUF);
    const ssize_t n = ::write(fd, bytes.data(), piece);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;  // EPIPE: the reader has gone
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace rivuk
