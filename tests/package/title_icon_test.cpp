/*
 * Checks how the title picture becomes a square icon: scaled to four by three, centred on a ground
 * colour, and written out as source text. Small made-up images give results that can be worked out
 * by hand, and one test loads the shipped picture from RIVUK_DATA_DIR.
 */
#include "packaging/icon/title_icon.h"

#include <gtest/gtest.h>

namespace rivuk::icon {
namespace {

using picture::Rgb;
using picture::RgbImage;

constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kCyan{0x55, 0xFF, 0xFF};

// A 320 x 200 picture: white on the left half, cyan on the right.
RgbImage halves() {
  RgbImage image{320, 200, std::vector<std::uint8_t>(3 * 320 * 200)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) image.set(x, y, x < 160 ? kWhite : kCyan);
  }
  return image;
}

TEST(TitleIcon, ThePictureAtFourToThreeIsCentredOnBlue) {
  struct Case {
    int size, top, height;
  };
  // The height is three quarters of the size. For 22 that is 16.5, expected as 17, and the 5 rows
  // left over split into 2 above and 3 below.
  for (const Case c : {Case{16, 2, 12}, Case{22, 2, 17}, Case{48, 6, 36}, Case{256, 32, 192}}) {
    SCOPED_TRACE(c.size);
    const RgbImage icon = titleIcon(halves(), c.size, kBlue);
    ASSERT_EQ(icon.width, c.size);
    ASSERT_EQ(icon.height, c.size);
    for (int y = 0; y < c.size; ++y) {
      const bool inPicture = y >= c.top && y < c.top + c.height;
      // The outermost columns are checked, so the picture must fill the full width with its halves
      // unswapped.
      EXPECT_EQ(icon.at(0, y), inPicture ? kWhite : kBlue) << "row " << y;
      EXPECT_EQ(icon.at(c.size - 1, y), inPicture ? kCyan : kBlue) << "row " << y;
    }
  }
}

TEST(TitleIcon, ScalingAveragesTheAreaEachPixelCovers) {
  // Three columns into two: the middle column is shared half and half.
  RgbImage image{3, 1, {0, 0, 0, 90, 90, 90, 180, 180, 180}};
  const RgbImage scaled = picture::scaleByArea(image, 2, 1);
  // Each new pixel covers 1.5 old ones: (0 + 90 / 2) / 1.5 is 30, and (90 / 2 + 180) / 1.5 is 150.
  EXPECT_EQ(scaled.at(0, 0), (Rgb{30, 30, 30}));
  EXPECT_EQ(scaled.at(1, 0), (Rgb{150, 150, 150}));
}

TEST(TitleIcon, TheShippedPictureLoadsAndAMissingOneSaysWhy) {
  std::string error;
  const auto title = loadTitlePicture(std::string(RIVUK_DATA_DIR) + "/SPRTTITL.PIC", error);
  ASSERT_TRUE(title) << error;
  EXPECT_EQ(title->width, 320);
  EXPECT_EQ(title->height, 200);
  EXPECT_FALSE(loadTitlePicture("no-such-picture.PIC", error));
  EXPECT_EQ(error, "no-such-picture.PIC: File not found");
}

TEST(TitleIcon, TheWindowsCopyIsEveryPixelInOrder) {
  const RgbImage icon{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  const std::string source = iconAsSource(icon);
  EXPECT_NE(source.find("constexpr int kIconSize = 2;"), std::string::npos);
  // The bytes run on from one pixel row to the next, so a line break after the 6 would fail here.
  EXPECT_NE(source.find(" 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,\n};"), std::string::npos);
}

}  // namespace
}  // namespace rivuk::icon
