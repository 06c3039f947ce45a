#include "platform/render/picture_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace rivuk {
namespace {

TEST(PictureFit, LargestFourByThreeSpansTheWidthOrTheHeightCentred) {
  struct Case {
    int width, height;
    PixelRect expected;
  };
  const Case cases[] = {
      {900, 720, {0, 22, 900, 675}},  // wider than 4:3 is tall: the width decides
      {1920, 1080, {240, 0, 1440, 1080}},
      {1024, 768, {0, 0, 1024, 768}},  // exactly 4:3
      {320, 960, {0, 360, 320, 240}},  // a tall, narrow terminal
      {1, 1, {0, 0, 1, 1}},
      {0, 500, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(largestFourByThree(c.width, c.height), c.expected);
  }
}

TEST(PictureFit, BoundingRectHoldsBoth) {
  EXPECT_EQ(boundingRect({0, 360, 320, 240}, {0, 272, 320, 400}), (PixelRect{0, 272, 320, 400}));
  EXPECT_EQ(boundingRect({10, 0, 5, 5}, {0, 20, 5, 5}), (PixelRect{0, 0, 15, 25}));
}

TEST(PictureFit, ColumnsAreEvenOrDrawnWideAndShrunk) {
  EXPECT_TRUE(columnsDivideEvenly(320, 1600));
  EXPECT_TRUE(columnsDivideEvenly(640, 1280));
  EXPECT_FALSE(columnsDivideEvenly(320, 1333));
  EXPECT_EQ(columnUpscale(320, 1333), 5);
  EXPECT_EQ(columnUpscale(640, 1333), 3);
  EXPECT_EQ(columnUpscale(640, 533), 1);
}

Frame row(std::initializer_list<std::uint32_t> pixels) {
  Frame f(static_cast<int>(pixels.size()), 1);
  f.pixels.assign(pixels);
  return f;
}

TEST(PictureFit, ScaledColumnsMixWhereAScreenPixelCoversTwo) {
  struct Case {
    const char* name;
    Frame picture;
    int width;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"whole pixels", row({0x000000, 0xFFFFFF}), 4, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},
      {"a pixel half on each", row({0x000000, 0xFFFFFF}), 3, {0x000000, 0x808080, 0xFFFFFF}},
      // A quarter of a pixel three quarters wide is a third: 5/16 and 11/16.
      {"thirds", row({0xF00000, 0x00F000, 0x0000F0}), 4, {0xF00000, 0x4BA500, 0x00A54B, 0x0000F0}},
      {"narrower than the picture: the column at the centre",
       row({0x000001, 0x000002, 0x000003, 0x000004}),
       2,
       {0x000002, 0x000004}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scalePicture(c.picture, c.width, 1).pixels, c.expected);
  }
}

// Columns of alternating black and white at a width that is no multiple of the picture's:
// every column keeps the same width (its pure pixels and its shares of the blended ones at
// its edges), where nearest-pixel scaling would make some a pixel wider than others.
TEST(PictureFit, EveryColumnKeepsTheSameWidthAndRowsAreTheNearest) {
  Frame picture(320, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture.at(x, y) = (x % 2 == 0 ? 0x000000 : 0xFFFFFF) ^ y;
  }
  const int width = 900, height = 675;
  const Frame scaled = scalePicture(picture, width, height);
  ASSERT_EQ(scaled.width, width);
  ASSERT_EQ(scaled.height, height);
  const double columnWidth = static_cast<double>(width) / 320;
  std::vector<double> widths;
  double share = 0;  // of the column begun, from the blended pixel before it
  double current = 0;
  bool blendedBefore = false;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = scaled.at(x, 0);
    const double white = static_cast<double>((p >> 16) & 0xFF) / 255;
    const int column = static_cast<int>(widths.size());
    const bool pure = p == picture.at(column, 0);
    if (pure) {
      current += 1;
      blendedBefore = false;
      continue;
    }
    ASSERT_FALSE(blendedBefore) << "two blended pixels side by side at " << x;
    blendedBefore = true;
    const double own = column % 2 == 0 ? 1 - white : white;
    widths.push_back(share + current + own);
    share = 1 - own;
    current = 0;
  }
  widths.push_back(share + current);
  ASSERT_EQ(widths.size(), 320u);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    EXPECT_NEAR(widths[i], columnWidth, 2.0 / 16) << "column " << i;
  }
  for (int y = 0; y < height; ++y) {
    const int nearest = (2 * y + 1) * 200 / (2 * height);
    ASSERT_EQ(scaled.at(0, y), picture.at(0, nearest)) << "row " << y;
  }
}

}  // namespace
}  // namespace rivuk
