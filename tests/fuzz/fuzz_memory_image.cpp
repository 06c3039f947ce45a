// Fuzzes the picture loader. Whatever the header says, nothing outside the frame buffer is
// written (the rest of the display state stays as it was, and the sanitizers watch memory),
// the bytes inside are exactly those the header places there, and a file fails exactly when
// it is shorter than its header says.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/graphics_screen.h"
#include "console/memory_image.h"
#include "platform/display_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rivuk;
  auto display = std::make_unique<DisplayState>();
  display->mode = DisplayMode::Graphics;
  display->frameBuffer.fill(0xA5);
  display->overlay.fill(ScreenCell{7, 7});
  auto before = std::make_unique<DisplayState>(*display);

  GraphicsScreen screen(*display);
  MemoryByteSource source(std::span<const std::uint8_t>(data, size));
  const std::optional<FailureCode> failure = loadMemoryImage(source, screen);

  if (size < MemoryImageHeader::kSize) {
    if (failure != FailureCode::BadFileMode) std::abort();
    if (display->frameBuffer != before->frameBuffer) std::abort();
    return 0;
  }
  const MemoryImageHeader header =
      MemoryImageHeader::decode(std::span<const std::uint8_t, 7>(data, 7));
  const std::size_t present = size - MemoryImageHeader::kSize;
  const std::size_t loaded = std::min<std::size_t>(present, header.length);
  if ((present < header.length) != (failure == FailureCode::BadFileMode)) std::abort();
  if (failure && failure != FailureCode::BadFileMode) std::abort();

  // The expected frame buffer: the bytes that arrived, where the header puts them.
  auto expected = before->frameBuffer;
  if (header.segment == MemoryImageHeader::kFrameBufferSegment) {
    for (std::size_t i = 0; i < loaded; ++i) {
      const std::size_t at = header.offset + i;
      if (at < expected.size()) expected[at] = data[MemoryImageHeader::kSize + i];
    }
  }
  if (display->frameBuffer != expected) std::abort();

  // Nothing else of the display changed.
  display->frameBuffer = before->frameBuffer;
  display->version = before->version;
  if (std::memcmp(&display->cells, &before->cells, sizeof display->cells) != 0 ||
      display->overlay != before->overlay || display->backgroundColor != before->backgroundColor ||
      display->mode != before->mode || display->cursorRow != before->cursorRow) {
    std::abort();
  }
  return 0;
}
