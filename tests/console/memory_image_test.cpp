/*
 * Checks how a memory image, a seven-byte header followed by data, is loaded into the graphics
 * frame buffer. Most tests build the bytes with `imageFile`, run them through `load` on a fresh
 * display, and look at the returned failure and the pixels or bytes that changed. That form of
 * `loadMemoryImage` returns its failure, while the one that takes a console and a file name throws
 * `ProgramEnding`, so the tests of the second kind catch it. Data is written as it is read, so a
 * load that fails midway leaves its first part on the screen, and several tests depend on that.
 */
#include "console/memory_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/graphics_screen.h"
#include "console/input_file.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/not_regular_files.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `length` goes into the header as given and is not checked against `data`, which lets a test
// declare more bytes than it supplies, or fewer. Declaring 16384 with 1000 bytes of data makes a
// file cut short.
Bytes imageFile(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                const Bytes& data, std::uint8_t marker = 0xFD) {
  const auto head = MemoryImageHeader{marker, segment, offset, length}.encode();
  Bytes bytes;
  for (const std::uint8_t b : head) bytes.push_back(b);
  for (const std::uint8_t b : data) bytes.push_back(b);
  return bytes;
}

struct Loaded {
  std::optional<FailureCode> failure;
  DisplayState display;
};

// The mode is set directly on the display, not through the screen, so the version stays at its
// starting value and a test can tell from it that the load changed nothing. An empty `failure`
// means success.
Loaded load(const Bytes& file) {
  Loaded loaded;
  loaded.display.mode = DisplayMode::Graphics;
  GraphicsScreen screen(loaded.display);
  MemoryByteSource source{std::span<const std::uint8_t>(file)};
  loaded.failure = loadMemoryImage(source, screen);
  return loaded;
}

TEST(MemoryImage, HeaderIsSevenLittleEndianBytes) {
  const MemoryImageHeader header{0xFD, 0xB800, 0x0102, 0x4000};
  const auto bytes = header.encode();
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{0xFD, 0x00, 0xB8, 0x02, 0x01, 0x00, 0x40}));
  EXPECT_EQ(MemoryImageHeader::decode(bytes), header);

  std::array<std::uint8_t, 16384> frame{};
  frame[5] = 0x1B;
  const Bytes file = MemoryImageFile::ofFrameBuffer(frame).encode();
  // 7 header bytes and 16384 of data. One byte less, as tried at the end of this test, is refused.
  ASSERT_EQ(file.size(), 16391u);
  const auto decoded = MemoryImageFile::decode(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->header, (MemoryImageHeader{0xFD, 0xB800, 0, 16384}));
  EXPECT_EQ(decoded->data[5], 0x1B);
  EXPECT_FALSE(MemoryImageFile::decode(std::span(file).first(16390)));
}

TEST(MemoryImage, BytesLandOnTheInterlacedRows) {
  // 0x1B is 00 01 10 11 in binary. Each pixel takes two bits, the leftmost in the highest, so the
  // four pixels get colours 0, 1, 2 and 3.
  const Loaded a = load(imageFile(0xB800, 0, 1, {0x1B}));
  ASSERT_FALSE(a.failure);
  EXPECT_EQ((std::array{a.display.pixel(0, 0), a.display.pixel(1, 0), a.display.pixel(2, 0),
                        a.display.pixel(3, 0)}),
            (std::array{0, 1, 2, 3}));

  struct Place {
    std::uint16_t offset;
    int row;
  };
  // A row is 320 pixels at four to a byte, which is 80 bytes. Even rows are stored from offset 0
  // and odd rows from 8192, so offset 80 is row 2 and not row 1.
  for (const Place p : {Place{0, 0}, Place{8192, 1}, Place{80, 2}}) {
    const Loaded l = load(imageFile(0xB800, p.offset, 1, {0xFF}));
    ASSERT_FALSE(l.failure);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        // 0xFF sets four pixels to colour 3. Looking at eight columns and four rows also shows
        // that the neighbours stay 0.
        EXPECT_EQ(l.display.pixel(x, y), (y == p.row && x < 4) ? 3 : 0)
            << "offset " << p.offset << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(MemoryImage, LengthAndMarker) {
  // Zero length: nothing changes.
  const Loaded empty = load(imageFile(0xB800, 0, 0, {}));
  EXPECT_FALSE(empty.failure);
  EXPECT_EQ(empty.display.version, DisplayState{}.version);

  // Any marker loads; bytes after the data are ignored.
  const Loaded other = load(imageFile(0xB800, 10, 2, {0xAA, 0x55, 0xFF, 0xFF}, 0x00));
  // The header declares two bytes of the four supplied, so offsets 10 and 11 change and 12 keeps
  // its zero.
  EXPECT_FALSE(other.failure);
  EXPECT_EQ(other.display.frameBuffer[10], 0xAA);
  EXPECT_EQ(other.display.frameBuffer[11], 0x55);
  EXPECT_EQ(other.display.frameBuffer[12], 0x00);
}

TEST(MemoryImage, ShortFilesFailWithWhatWasReadOnScreen) {
  for (std::size_t size = 0; size < MemoryImageHeader::kSize; ++size) {
    // The declared length is zero, so only the cut header can make the load fail. Sizes 0 to 6 are
    // tried, the empty file among them.
    const Bytes file = imageFile(0xB800, 0, 0, {});
    EXPECT_EQ(load(Bytes(file.begin(), file.begin() + static_cast<long>(size))).failure,
              FailureCode::BadFileMode)
        << size << " bytes";
  }
  Bytes data(1000, 0x55);
  // 1000 bytes from offset 100 fill 100 to 1099; the checks stand on both sides of each edge.
  const Loaded short_data = load(imageFile(0xB800, 100, 16384, data));
  EXPECT_EQ(short_data.failure, FailureCode::BadFileMode);
  EXPECT_EQ(short_data.display.frameBuffer[99], 0);
  EXPECT_EQ(short_data.display.frameBuffer[100], 0x55);
  EXPECT_EQ(short_data.display.frameBuffer[1099], 0x55);
  EXPECT_EQ(short_data.display.frameBuffer[1100], 0);
}

TEST(MemoryImage, TargetsOutsideTheFrameBufferWriteNothingThere) {
  const Bytes data(64, 0xFF);
  // Another segment: nothing written at all.
  for (const std::uint16_t segment : std::array<std::uint16_t, 4>{0x0000, 0xB000, 0xB801, 0xFFFF}) {
    // Segment 0xB801 begins only 16 bytes after 0xB800, inside the same memory, yet it counts as
    // another segment: the target is not worked out as a linear address.
    const Loaded l = load(imageFile(segment, 0, 64, data));
    EXPECT_FALSE(l.failure);
    EXPECT_EQ(l.display.version, DisplayState{}.version) << std::hex << segment;
    EXPECT_EQ(l.display.frameBuffer, DisplayState{}.frameBuffer);
  }
  // Running past the end: the part inside is written, the rest dropped.
  const Loaded tail = load(imageFile(0xB800, 16380, 64, data));
  EXPECT_FALSE(tail.failure);
  // Of the 64 bytes only four fit, at 16380 to 16383. The rest must neither fail the load nor wrap
  // round to the start.
  for (std::size_t i = 16370; i < 16384; ++i) EXPECT_EQ(tail.display.frameBuffer[i], i >= 16380 ? 0xFF : 0);
  // Starting past the end: nothing, but the data must still all be there.
  EXPECT_FALSE(load(imageFile(0xB800, 0xFFFF, 64, data)).failure);
  // 65 bytes are declared and 64 are there. The load fails although none would have been written,
  // so the data is read and counted even when its target is elsewhere.
  EXPECT_EQ(load(imageFile(0xC000, 0, 65, data)).failure, FailureCode::BadFileMode);
}

// Hands over a header for 100 bytes and two of them, then fails.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(int error_number) : error_(error_number) {}
  // Gives as much as fits in the buffer and remembers the position. Only a call that finds
  // everything handed out returns the error, with no bytes, so the failure never hides data that
  // came before it.
  ReadResult read(std::span<std::uint8_t> buffer) override {
    if (position_ == bytes_.size()) return {0, error_};
    const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
    std::memcpy(buffer.data(), bytes_.data() + position_, n);
    position_ += n;
    return {n, 0};
  }

 private:
  int error_;
  // Nine bytes in all: seven of header and two of data, where the header promises 100.
  Bytes bytes_ = imageFile(0xB800, 0, 100, {0x1B, 0x1B});
  std::size_t position_ = 0;
};

TEST(MemoryImage, FailedReads) {
  const std::pair<int, FailureCode> cases[] = {
      {EIO, FailureCode::DeviceIOError},
      {ENOMEDIUM, FailureCode::DiskNotReady},
      {EMEDIUMTYPE, FailureCode::DiskMediaError},
      {EISDIR, FailureCode::BadFileMode},
  };
  for (const auto& [error_number, code] : cases) {
    DisplayState display;
    GraphicsScreen screen(display);
    // Each case needs a new source and a new display, because a source is used up by one load and
    // the bytes of the case before would satisfy the check on what stays.
    FailingSource source(error_number);
    EXPECT_EQ(loadMemoryImage(source, screen), code) << std::strerror(error_number);
    EXPECT_EQ(display.frameBuffer[1], 0x1B) << "what was read stays";
  }
}

TEST(MemoryImage, OpenFailuresEndTheProgramAtTheSite) {
  HeadlessPlatform platform({}, 10);
  // With the output counted as redirected, the report goes to the platform's standard output,
  // where it can be compared below.
  platform.setStandardOutputIsConsole(false);
  Console console(platform);
  try {
    loadMemoryImage(console, "/no-such-dir/NONE.PIC", kTitleScreenSite);
    FAIL() << "a missing picture must end the program";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.code, FailureCode::FileNotFound);
  }
  EXPECT_EQ(platform.standardOutput(), failureReport(FailureCode::FileNotFound, kTitleScreenSite));
}

TEST(MemoryImage, TheHeadlessDisplayCanServeThePictureFromMemory) {
  HeadlessPlatform platform({}, 10);
  platform.setStandardOutputIsConsole(false);
  MemoryDataFiles files;
  // Three bytes at offset 2 land at 2, 3 and 4.
  files.put("SPRTTITL.PIC", imageFile(0xB800, 2, 3, {0x11, 0x22, 0x33}));
  platform.serveFiles(files);
  Console console(platform);
  loadMemoryImage(console, "SPRTTITL.PIC", kTitleScreenSite);
  EXPECT_EQ(console.display().frameBuffer[2], 0x11);
  EXPECT_EQ(console.display().frameBuffer[4], 0x33);
  try {
    loadMemoryImage(console, "OTHER.PIC", kTitleScreenSite);
    FAIL() << "a name the memory does not hold is not there";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.code, FailureCode::FileNotFound);
  }
}

class PictureFileTest : public test::TempDirTest {};

TEST_F(PictureFileTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  for (const test::NotRegularFile& kind : test::notRegularFiles()) {
    SCOPED_TRACE(kind.kind);
    ASSERT_TRUE(kind.make("SPRTTITL.PIC")) << std::strerror(errno);
    HeadlessPlatform platform({}, 10);
    platform.setStandardOutputIsConsole(false);
    Console console(platform);
    // Stays empty when the load throws nothing, and the comparison below then fails.
    std::optional<FailureCode> failure;
    try {
      // Lives only as long as the try block, so it covers the load alone and is gone before the
      // handler runs.
      const test::BlockGuard guard;
      loadMemoryImage(console, "SPRTTITL.PIC", kTitleScreenSite);
    } catch (const ProgramEnding& ending) {
      failure = ending.code;
    }
    EXPECT_EQ(failure, FailureCode::PathFileAccessError);
    // Makes the name free for the next kind; `remove` also takes away an empty directory.
    std::filesystem::remove("SPRTTITL.PIC");
  }
}

TEST(PictureFile, TheReadersCheckRunsBeforeEveryChunk) {
  Bytes data(16384, 0x1B);
  MemoryDataFiles files;
  files.put("SPRTTITL.PIC", imageFile(0xB800, 0, 16384, data));
  struct Ending {};
  int checks = 0;
  const OpenedFile file = files.openFile("SPRTTITL.PIC", [&] {
    // Check 1 comes before the header and checks 2 to 4 before a chunk each; the fifth throws
    // before the fourth chunk is read. The count also shows that opening the file runs no check.
    if (++checks == 5) throw Ending{};
  });
  ASSERT_TRUE(file.isOpen());
  DisplayState display;
  GraphicsScreen screen(display);
  // `Ending` is local to this test, so only the throw from the check can match, and it must pass
  // through the loader unchanged.
  EXPECT_THROW(loadMemoryImage(*file.source, screen), Ending);
  EXPECT_EQ(checks, 5);
  // The header, then three chunks of 512 bytes, are on the screen; nothing after them.
  EXPECT_EQ(display.frameBuffer[3 * 512 - 1], 0x1B);
  EXPECT_EQ(display.frameBuffer[3 * 512], 0x00);
}

}  // namespace
}  // namespace rivuk
