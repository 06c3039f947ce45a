/*
 * Serves bytes held in memory as opened data files. Stored files and handed-over bytes alike
 * become a shared constant vector read through a SharedBytesSource, which keeps its own position,
 * so streams over one file advance independently.
 */
#include "platform/data_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace rivuk {
namespace {

// Memory read in order that keeps the bytes alive for as long as it is open.
class SharedBytesSource final : public ByteSource {
 public:
  SharedBytesSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes, ReadCheck beforeRead)
      : bytes_(std::move(bytes)), reader_(*bytes_, std::move(beforeRead)) {}
  ReadResult read(std::span<std::uint8_t> buffer) override { return reader_.read(buffer); }

 private:
  // Must stay declared before reader_, whose constructor dereferences it.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  MemoryByteSource reader_;
};

}  // namespace

ReadResult MemoryByteSource::read(std::span<std::uint8_t> buffer) {
  // Runs before anything is copied, so if it throws the position is unchanged.
  if (before_read_) before_read_();
  // Ten bytes read through a buffer of four come as 4, 4, 2, then 0 for the end.
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + position_, count);
  position_ += count;
  return {count, 0};
}

void MemoryDataFiles::put(const std::string& name, std::vector<std::uint8_t> bytes) {
  // Replacing a name leaves streams already open reading the old bytes, which they co-own.
  files_[name] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void MemoryDataFiles::put(const std::string& name, std::string_view text) {
  put(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

OpenedFile MemoryDataFiles::openFile(const std::string& name, ReadCheck beforeRead) {
  const auto found = files_.find(name);
  if (found == files_.end()) return {nullptr, ENOENT, false};
  return {std::make_unique<SharedBytesSource>(found->second, std::move(beforeRead)), 0, false};
}

OpenedFile openedBytes(std::vector<std::uint8_t> bytes, ReadCheck beforeRead) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return {std::make_unique<SharedBytesSource>(std::move(shared), std::move(beforeRead)), 0, false};
}

}  // namespace rivuk
