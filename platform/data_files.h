#pragma once
// The guide's data files as the host hands them over: each display opens them its own way
// (a folder on disk, a fetch from the page's server, bytes in memory) and gives back a stream
// of bytes, or the system's error that stands for why there is none.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Runs before every read of an opened data file: the reader's look for a pending ending,
// which may unwind.
using ReadCheck = std::function<void()>;

// Bytes in memory, read in order; `beforeRead`, when given, runs before every read.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes, ReadCheck beforeRead = {})
      : bytes_(bytes), before_read_(std::move(beforeRead)) {}
  explicit MemoryByteSource(std::string_view text)
      : bytes_(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) {}
  ReadResult read(std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  ReadCheck before_read_;
};

// A data file as it was opened: its bytes, or why there are none.
struct OpenedFile {
  std::unique_ptr<ByteSource> source;  // null when the file could not be opened
  int error_number = 0;                // the system's error when it could not be opened
  bool not_regular = false;            // the name is there but is no regular file
  bool isOpen() const { return source != nullptr; }
};

class DataFiles {
 public:
  virtual ~DataFiles() = default;
  // Opens `name` for reading; `beforeRead` runs before every read of it.
  virtual OpenedFile openFile(const std::string& name, ReadCheck beforeRead) = 0;
};

// Files held in memory by name, each opened afresh from its start; any other name is not
// there (ENOENT).
class MemoryDataFiles final : public DataFiles {
 public:
  void put(const std::string& name, std::vector<std::uint8_t> bytes);
  void put(const std::string& name, std::string_view text);
  OpenedFile openFile(const std::string& name, ReadCheck beforeRead) override;

 private:
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>, std::less<>> files_;
};

// An opened file that owns its bytes: what a host that fetched the whole file hands over.
OpenedFile openedBytes(std::vector<std::uint8_t> bytes, ReadCheck beforeRead);

}  // namespace rivuk
