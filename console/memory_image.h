#pragma once
// The memory-image picture file: a 7-byte little-endian header naming where its bytes go
// (segment, offset, length), then the bytes themselves, a raw copy of display memory. The
// title picture names the graphics screen's frame buffer at segment 0xB800.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/failure_report.h"
#include "platform/data_files.h"

namespace rivuk {

class Console;
class GraphicsScreen;

struct MemoryImageHeader {
  static constexpr std::size_t kSize = 7;
  static constexpr std::uint8_t kMarker = 0xFD;
  static constexpr std::uint16_t kFrameBufferSegment = 0xB800;

  std::uint8_t marker = kMarker;  // not looked at when loading
  std::uint16_t segment = kFrameBufferSegment;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;

  static MemoryImageHeader decode(std::span<const std::uint8_t, kSize> bytes);
  std::array<std::uint8_t, kSize> encode() const;
  friend bool operator==(const MemoryImageHeader&, const MemoryImageHeader&) = default;
};

// A whole file: header and data.
struct MemoryImageFile {
  MemoryImageHeader header;
  std::vector<std::uint8_t> data;

  // A file holding the whole frame buffer: marker 0xFD, 0xB800:0000, 16384 bytes.
  static MemoryImageFile ofFrameBuffer(std::span<const std::uint8_t, 16384> frame_buffer);
  // The header, then the data (the header's length is the data's size).
  std::vector<std::uint8_t> encode() const;
  // Reads a whole file; nullopt when it is shorter than its header says.
  static std::optional<MemoryImageFile> decode(std::span<const std::uint8_t> bytes);
};

// Reads a picture from `source` into the frame buffer as its bytes arrive. Only bytes the
// header places inside the frame buffer (segment 0xB800, offsets 0-16383) are written;
// bytes aimed anywhere else are read and dropped, so nothing outside it is ever touched.
// Failure 54 when the source ends inside the header or before `length` data bytes, or a
// read fails (71, 72 or 57 for a device error); what was read stays on the screen.
// Bytes after the data are not read.
std::optional<FailureCode> loadMemoryImage(ByteSource& source, GraphicsScreen& screen);

// Opens the file by name, loads it, and closes it; a failure ends the program at `site`.
void loadMemoryImage(Console& console, const char* file_name, const FailureSite& site);

}  // namespace rivuk
