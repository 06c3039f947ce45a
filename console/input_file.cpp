#include "console/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rivuk {

ReadResult MemoryByteSource::read(std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + position_, count);
  position_ += count;
  return {count, 0};
}

InputFile::InputFile(const char* path) {
  do {
    descriptor_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) open_error_ = errno;
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

ReadResult InputFile::read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, errno};
  }
}

}  // namespace rivuk
