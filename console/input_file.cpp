#include "console/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace rivuk {

ReadResult MemoryByteSource::read(std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + position_, count);
  position_ += count;
  return {count, 0};
}

InputFile::InputFile(const char* path, ReadCheck beforeRead) : before_read_(std::move(beforeRead)) {
  // Without O_NONBLOCK a FIFO holds open() until a writer comes, and a device may.
  int fd = -1;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  struct stat info {};
  if (fd < 0) {
    open_error_ = errno;
    // A socket cannot be opened at all, nor a device without its driver: still not a file.
    if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) refuse();
    return;
  }
  if (::fstat(fd, &info) != 0) {
    open_error_ = errno;
    ::close(fd);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    refuse();
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  descriptor_ = fd;
}

void InputFile::refuse() {
  open_error_ = 0;
  not_regular_ = true;
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

ReadResult InputFile::read(std::span<std::uint8_t> buffer) {
  if (before_read_) before_read_();
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, errno};
  }
}

}  // namespace rivuk
