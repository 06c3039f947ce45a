#include "tools/picture/picture_codec.h"
#include "tools/picture/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/display_state.h"

namespace rivuk::picture {
namespace {

FrameBuffer randomFrame(unsigned seed) {
  std::mt19937 random(seed);
  FrameBuffer frame{};
  for (auto& b : frame) b = static_cast<std::uint8_t>(random());
  // The bytes that belong to no row are not part of the picture.
  for (std::size_t i = 8000; i < 8192; ++i) frame[i] = frame[i + 8192] = 0;
  return frame;
}

TEST(PictureCodec, PixelsPackIntoTheInterlacedLayout) {
  std::vector<std::uint8_t> values(kWidth * kHeight, 0);
  values[0 * kWidth + 1] = 1;    // row 0, second pixel: bits 5-4 of byte 0
  values[1 * kWidth + 0] = 3;    // row 1: the second bank
  values[2 * kWidth + 7] = 2;    // row 2: byte 80 + 1, bits 1-0
  const FrameBuffer frame = packFrameBuffer(values);
  EXPECT_EQ(frame[0], 0x10);
  EXPECT_EQ(frame[8192], 0xC0);
  EXPECT_EQ(frame[81], 0x02);
  // The guide's own reading of the frame buffer sees the same pixels.
  DisplayState display;
  display.frameBuffer = frame;
  EXPECT_EQ(display.pixel(1, 0), 1);
  EXPECT_EQ(display.pixel(0, 1), 3);
  EXPECT_EQ(display.pixel(7, 2), 2);
  EXPECT_EQ(unpackFrameBuffer(frame), values);
}

TEST(PictureCodec, PngToImageToPngKeepsEveryPixel) {
  const Palette palette;
  const FrameBuffer frame = randomFrame(7);
  const std::string path = std::filesystem::path(::testing::TempDir()) / "rivuk-roundtrip.png";
  std::string error;
  ASSERT_TRUE(writePng(path, frameBufferToImage(frame, palette), &error)) << error;
  const auto image = readPng(path, palette.colours[0], &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, kWidth);
  EXPECT_EQ(image->height, kHeight);
  EXPECT_EQ(imageToFrameBuffer(*image, palette, false), frame);
  EXPECT_EQ(imageToFrameBuffer(*image, palette, true), frame) << "exact colours need no dither";
  std::filesystem::remove(path);

  // Another background colour is value 0 as well.
  Palette black;
  black.colours[0] = {0, 0, 0};
  EXPECT_EQ(imageToFrameBuffer(frameBufferToImage(frame, black), black, false), frame);
}

TEST(PictureCodec, OtherSizesAreScaledAndColoursReduced) {
  // A 640 x 400 picture of 2 x 2 blocks in near-palette colours reads as its 320 x 200 self.
  const Palette palette;
  const FrameBuffer frame = randomFrame(11);
  const RgbImage small = frameBufferToImage(frame, palette);
  RgbImage large{2 * kWidth, 2 * kHeight, std::vector<std::uint8_t>(12 * kWidth * kHeight)};
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) {
      Rgb c = small.at(x / 2, y / 2);
      c.r = static_cast<std::uint8_t>(c.r > 8 ? c.r - 8 : c.r + 8);
      large.set(x, y, c);
    }
  }
  EXPECT_EQ(imageToFrameBuffer(large, palette, false), frame);

  // A flat colour halfway between blue and white: nearest gives one value, dithering mixes.
  RgbImage grey{kWidth, kHeight, {}};
  for (int i = 0; i < kWidth * kHeight; ++i) grey.rgb.insert(grey.rgb.end(), {0x80, 0x80, 0xD5});
  const auto flat = reduceToPalette(grey, palette, false);
  EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [&](auto v) { return v == flat[0]; }));
  const auto mixed = reduceToPalette(grey, palette, true);
  EXPECT_GT(std::count(mixed.begin(), mixed.end(), 0), 1000);
  EXPECT_GT(std::count(mixed.begin(), mixed.end(), 3) + std::count(mixed.begin(), mixed.end(), 1), 1000);
}

// A PNG that is all header: its size says `width` x `height`, its one row of data is short.
std::string pngOfSize(std::uint32_t width, std::uint32_t height) {
  const auto crc = [](std::string_view bytes) {
    std::uint32_t c = 0xffffffff;
    for (const char b : bytes) {
      c ^= static_cast<std::uint8_t>(b);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
    }
    return ~c;
  };
  const auto big = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const auto chunk = [&](std::string_view type, const std::string& data) {
    const std::string body = std::string(type) + data;
    return big(static_cast<std::uint32_t>(data.size())) + body + big(crc(body));
  };
  using namespace std::string_literals;
  return "\x89PNG\r\n\x1a\n"s + chunk("IHDR", big(width) + big(height) + "\x08\x02\0\0\0"s) +
         chunk("IDAT", "\x78\x9c\x63\0\0\0\x01\0\x01"s) + chunk("IEND", "");
}

TEST(PictureCodec, APictureTooLargeIsRefusedFromItsHeader) {
  struct Case {
    std::uint32_t width, height;
    bool refused;
  };
  const Case cases[] = {
      {30'000, 30'000, true}, {8192, 8193, true},
      {65'536, 1025, true},   {1'000'000, 1'000'000, true},  // the largest libpng itself takes
      {8192, 8192, false},  // the largest taken: read on, to the data that is not there
  };
  const std::string path = std::filesystem::path(::testing::TempDir()) / "rivuk-large.png";
  for (const Case& c : cases) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << pngOfSize(c.width, c.height);
    }
    std::string error;
    EXPECT_FALSE(readPng(path, {}, &error));
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    EXPECT_EQ(
        error == size + " pixels is larger than a picture may be, 67108864 pixels (8192 x 8192)",
        c.refused)
        << size << ": " << error;
  }
  std::filesystem::remove(path);
}

TEST(PictureCodec, ParsesColours) {
  EXPECT_EQ(parseRgb("0000AA"), (Rgb{0, 0, 0xAA}));
  EXPECT_EQ(parseRgb("#55ffff"), (Rgb{0x55, 0xFF, 0xFF}));
  EXPECT_FALSE(parseRgb("12345"));
  EXPECT_FALSE(parseRgb("GG0000"));
}

}  // namespace
}  // namespace rivuk::picture
