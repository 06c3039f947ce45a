#pragma once
// Reading a data file as a stream of bytes: a source that hands over the next bytes or the
// system's error, over a file opened for reading only (closed when it goes out of scope) or
// over bytes already in memory (tests, fuzzing).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace rivuk {

struct ReadResult {
  std::size_t count = 0;  // bytes placed in the buffer; 0 with no error is the end of the file
  int error_number = 0;   // the system's error when the read failed
  bool failed() const { return error_number != 0; }
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `buffer.size()` bytes. Never returns more than asked.
  virtual ReadResult read(std::span<std::uint8_t> buffer) = 0;
};

// Bytes in memory, read in order.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  explicit MemoryByteSource(std::string_view text)
      : bytes_(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) {}
  ReadResult read(std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// A regular file opened for reading only, by name; closed by the destructor. Anything else
// under the name (a FIFO, a socket, a device, a directory) is refused at once: it is opened
// without waiting, if at all, and never read, so that no data file can hold the guide in
// `open` or feed it bytes without end.
class InputFile final : public ByteSource {
 public:
  // Runs before every read: the reader's look for a pending ending, which may unwind.
  using ReadCheck = std::function<void()>;

  explicit InputFile(const char* path, ReadCheck beforeRead = {});
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override;

  bool isOpen() const { return descriptor_ >= 0; }
  // The name is there but is not a regular file.
  bool notRegularFile() const { return not_regular_; }
  // The system's error when the file could not be opened (0 when it was refused as not a
  // regular file).
  int openError() const { return open_error_; }
  ReadResult read(std::span<std::uint8_t> buffer) override;

 private:
  void refuse();

  int descriptor_ = -1;
  int open_error_ = 0;
  bool not_regular_ = false;
  ReadCheck before_read_;
};

}  // namespace rivuk
