#include "platform/host/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace rivuk {

std::size_t writeWithin(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  std::size_t written = 0;
  while (written < bytes.size()) {
    pollfd pfd{fd, POLLOUT, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) break;
    const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (pfd.revents & POLLOUT) == 0) break;
    // A piece no larger than a pipe takes at once, so that the write cannot block for long.
    const std::size_t piece = std::min<std::size_t>(bytes.size() - written, PIPE_BUF);
    const ssize_t n = ::write(fd, bytes.data() + written, piece);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // EPIPE: the reader has gone; ENOSPC: a full disk or /dev/full
    written += static_cast<std::size_t>(n);
  }
  return written;
}

std::size_t StandardOutput::toOutput(std::string_view bytes) {
  return writeWithin(STDOUT_FILENO, bytes, limit_);
}

std::size_t StandardOutput::toError(std::string_view bytes) {
  return writeWithin(STDERR_FILENO, bytes, limit_);
}

}  // namespace rivuk
