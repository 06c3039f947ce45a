/*
 * Keeps wake-ups as the count of a non-blocking eventfd, so that neither waking nor draining can
 * stall its caller.
 */
#include "platform/host/wake_descriptor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace rivuk {

WakeDescriptor::WakeDescriptor() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeDescriptor::~WakeDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void WakeDescriptor::wake(int fd) noexcept {
  if (fd < 0) return;
  const std::uint64_t one = 1;
  // A write refused because the count is full leaves the descriptor readable anyway.
  [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void WakeDescriptor::drain() const noexcept {
  // An eventfd hands its whole count to one read.
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
}

}  // namespace rivuk
