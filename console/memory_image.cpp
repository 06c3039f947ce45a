/*
 * Converts picture files to and from bytes, and streams them into the graphics frame buffer. The
 * console overload of loadMemoryImage opens the file and turns a failure into the program's
 * ending; the source overload reads the header, then copies the data chunk by chunk, and reports
 * failure by its return value. MemoryImageFile handles whole files in memory and shares the
 * header's decoding with the loader.
 */
#include "console/memory_image.h"

#include <algorithm>

#include "console/console.h"
#include "console/file_failure.h"
#include "console/graphics_screen.h"
#include "console/input_file.h"
#include "platform/display_state.h"

namespace rivuk {
namespace {

constexpr std::size_t kFrameBufferSize = DisplayState::kFrameBufferSize;
constexpr std::size_t kReadChunk = 512;

// The bytes 0x00, 0xB8 give 0xB800.
std::uint16_t littleEndian(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | (high << 8));
}

// An error that deviceFailure does not know, a refused access included, reads as BadFileMode.
FailureCode readFailure(int error_number) {
  return deviceFailure(error_number).value_or(FailureCode::BadFileMode);
}

// Fills `buffer` from `source` until it is full or the source ends; the count read, or the
// failure of a read.
struct Filled {
  std::size_t count = 0;
  std::optional<FailureCode> failure;
};

// A read may return fewer bytes than asked, so a 7-byte header may arrive as 3 and then 4. An
// early end is no failure here: the caller must compare count with the size it wanted.
Filled fill(ByteSource& source, std::span<std::uint8_t> buffer) {
  Filled filled;
  while (filled.count < buffer.size()) {
    const ReadResult got = source.read(buffer.subspan(filled.count));
    if (got.failed()) {
      filled.failure = readFailure(got.error_number);
      break;
    }
    if (got.count == 0) break;
    filled.count += got.count;
  }
  return filled;
}

}  // namespace

MemoryImageHeader MemoryImageHeader::decode(std::span<const std::uint8_t, kSize> bytes) {
  return {bytes[0], littleEndian(bytes[1], bytes[2]), littleEndian(bytes[3], bytes[4]),
          littleEndian(bytes[5], bytes[6])};
}

std::array<std::uint8_t, MemoryImageHeader::kSize> MemoryImageHeader::encode() const {
  const auto low = [](std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  const auto high = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
  return {marker,      low(segment), high(segment), low(offset),
          high(offset), low(length),  high(length)};
}

MemoryImageFile MemoryImageFile::ofFrameBuffer(std::span<const std::uint8_t, 16384> frame_buffer) {
  MemoryImageFile file;
  file.header.length = static_cast<std::uint16_t>(frame_buffer.size());
  file.data.assign(frame_buffer.begin(), frame_buffer.end());
  return file;
}

std::vector<std::uint8_t> MemoryImageFile::encode() const {
  MemoryImageHeader h = header;
  // The length is taken from the data, so a stale header.length is never written. The data must
  // stay within 65535 bytes to fit the 16-bit field.
  h.length = static_cast<std::uint16_t>(data.size());
  const auto head = h.encode();
  std::vector<std::uint8_t> bytes(head.size() + data.size());
  std::copy(head.begin(), head.end(), bytes.begin());
  std::copy(data.begin(), data.end(), bytes.begin() + static_cast<long>(head.size()));
  return bytes;
}

std::optional<MemoryImageFile> MemoryImageFile::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < MemoryImageHeader::kSize) return std::nullopt;
  MemoryImageFile file;
  file.header = MemoryImageHeader::decode(bytes.first<MemoryImageHeader::kSize>());
  const auto data = bytes.subspan(MemoryImageHeader::kSize);
  // This check keeps the copy below inside the span; bytes beyond the stated length are ignored.
  if (data.size() < file.header.length) return std::nullopt;
  file.data.assign(data.begin(), data.begin() + file.header.length);
  return file;
}

std::optional<FailureCode> loadMemoryImage(ByteSource& source, GraphicsScreen& screen) {
  std::array<std::uint8_t, MemoryImageHeader::kSize> head{};
  const Filled header_read = fill(source, head);
  if (header_read.failure) return header_read.failure;
  if (header_read.count < head.size()) return FailureCode::BadFileMode;
  const MemoryImageHeader header = MemoryImageHeader::decode(head);
  const bool to_frame_buffer = header.segment == MemoryImageHeader::kFrameBufferSegment;

  std::array<std::uint8_t, kReadChunk> chunk{};
  // Wider than the header's 16 bits, so that a position past 65535 keeps growing instead of
  // wrapping round into the frame buffer.
  std::size_t offset = header.offset;  // where the next byte goes
  std::size_t left = header.length;
  while (left > 0) {
    // Asking for no more than is left keeps the source from being read past the data: a length of
    // 1000 asks for 512, then 488 if the first read was full.
    const ReadResult got = source.read(std::span(chunk).first(std::min(left, chunk.size())));
    if (got.failed()) return readFailure(got.error_number);
    if (got.count == 0) return FailureCode::BadFileMode;
    if (to_frame_buffer && offset < kFrameBufferSize) {
      // With offset 16300 and 512 bytes read, the first 84 are written and 428 dropped.
      const std::size_t inside = std::min(got.count, kFrameBufferSize - offset);
      screen.writeFrameBuffer(offset, std::span(chunk).first(inside));
    }
    // Dropped bytes count too, or the loop would not reach the end of the data.
    offset += got.count;
    left -= got.count;
  }
  return std::nullopt;
}

void loadMemoryImage(Console& console, const char* file_name, const FailureSite& site) {
  // Taking the screen runs the break check before the file is opened.
  GraphicsScreen& screen = console.graphics();
  std::optional<FailureCode> failure;
  {
    // A break, or an ending signal, acts between any two chunks of the picture.
    const OpenedFile file = openDataFile(console, file_name);
    failure = file.isOpen() ? loadMemoryImage(*file.source, screen) : openFailure(file);
  }  // closed before the ending begins
  if (failure) console.raiseFailure(*failure, site);
}

}  // namespace rivuk
