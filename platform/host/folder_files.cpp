#include "platform/host/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace rivuk {
namespace {

class RegularFile final : public ByteSource {
 public:
  RegularFile(int descriptor, ReadCheck beforeRead)
      : descriptor_(descriptor), before_read_(std::move(beforeRead)) {}
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile() override { ::close(descriptor_); }

  ReadResult read(std::span<std::uint8_t> buffer) override {
    if (before_read_) before_read_();
    for (;;) {
      const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
      if (got >= 0) return {static_cast<std::size_t>(got), 0};
      if (errno != EINTR) return {0, errno};
    }
  }

 private:
  int descriptor_;
  ReadCheck before_read_;
};

OpenedFile notRegular() { return {nullptr, 0, true}; }
OpenedFile openError(int error_number) { return {nullptr, error_number, false}; }

}  // namespace

OpenedFile openRegularFile(const std::string& path, ReadCheck beforeRead) {
  // Without O_NONBLOCK a FIFO holds the opening until a writer comes, and a device may.
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  struct stat info {};
  if (fd < 0) {
    const int error_number = errno;
    // A socket cannot be opened at all, nor a device without its driver: still not a file.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return notRegular();
    return openError(error_number);
  }
  if (::fstat(fd, &info) != 0) {
    const int error_number = errno;
    ::close(fd);
    return openError(error_number);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return notRegular();
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<RegularFile>(fd, std::move(beforeRead)), 0, false};
}

}  // namespace rivuk
