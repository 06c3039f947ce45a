/*
 * Checks the sixel text built from a picture, and the cell size worked out from a window size. The
 * encoder cases form a table of small pictures, each run through sixelImage and compared as text
 * once the fixed introducer and terminator are cut off. The other tests also cover input that
 * yields an empty result, such as too many colours or a pixel count that does not fit the size.
 */
#include "platform/terminal/sixel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rivuk {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kCyan = 0x55FFFF;
constexpr std::uint32_t kGrey = 0xAAAAAA;

// Stops partway through the raster attributes, so each expected string begins with the picture's
// width and height.
constexpr std::string_view kIntro = "\x1bP9;1;0q\"1;1;";
constexpr std::string_view kEnd = "\x1b\\";

struct SixelCase {
  const char* what;
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
  std::string expected;  // between the introducer and the string terminator
};

TEST(Sixel, EncodesPaletteRunsAndBands) {
  // A data character is 63 plus one bit per row, the top row lowest: @ is the top row alone, A the
  // second, ~ all six and ? none. Colour 0x55 is 85 / 255, or 33 percent. Writing !3@ would save
  // nothing over @@@, so counting starts at four.
  const std::vector<SixelCase> cases = {
      {"one pixel", 1, 1, {kRed}, "1;1#0;2;100;0;0#0@"},
      {"components as rounded percentages", 1, 1, {kCyan}, "1;1#0;2;33;100;100#0@"},
      {"short runs written out", 3, 1, {kRed, kRed, kRed}, "3;1#0;2;100;0;0#0@@@"},
      {"runs of four or more counted", 5, 1, {kRed, kRed, kRed, kRed, kRed},
       "5;1#0;2;100;0;0#0!5@"},
      {"palette in order of first use, colours after $, trailing blanks left out", 3, 1,
       {kGrey, kRed, kGrey}, "3;1#0;2;67;67;67#1;2;100;0;0#0@?@$#1?@"},
      {"rows of a band as bits", 1, 2, {kRed, kCyan},
       "1;2#0;2;100;0;0#1;2;33;100;100#0@$#1A"},
      {"a full band, then the next after -, none after the last", 1, 7,
       {kRed, kRed, kRed, kRed, kRed, kRed, kRed}, "1;7#0;2;100;0;0#0~-#0@"},
      {"a colour only in bands that use it", 2, 7,
       {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kCyan, kCyan},
       "2;7#0;2;100;0;0#1;2;33;100;100#0~~-#1@@"},
      {"unset pixels skipped, an empty band only its -", 3, 7,
       {kSixelClear, kSixelClear, kSixelClear, kSixelClear, kSixelClear, kSixelClear,
        kSixelClear, kSixelClear, kSixelClear, kSixelClear, kSixelClear, kSixelClear,
        kSixelClear, kSixelClear, kSixelClear, kSixelClear, kSixelClear, kSixelClear,
        kSixelClear, kRed, kSixelClear},
       "3;7#0;2;100;0;0-#0?@"},
  };
  for (const SixelCase& c : cases) {
    const std::string out = sixelImage(c.pixels, c.width, c.height);
    // Ends the test on output that is too short, since the unsigned subtractions below would wrap.
    ASSERT_GE(out.size(), kIntro.size() + kEnd.size()) << c.what;
    EXPECT_EQ(out.substr(0, kIntro.size()), kIntro) << c.what;
    EXPECT_EQ(out.substr(out.size() - kEnd.size()), kEnd) << c.what;
    EXPECT_EQ(out.substr(kIntro.size(), out.size() - kIntro.size() - kEnd.size()), c.expected)
        << c.what;
  }
}

TEST(Sixel, RefusesWhatItCannotEncode) {
  std::vector<std::uint32_t> many(kSixelColorLimit + 1);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint32_t>(i);
  EXPECT_EQ(sixelImage(many, static_cast<int>(many.size()), 1), "");
  // Now exactly at the limit, each pixel still a different colour.
  many.pop_back();
  EXPECT_NE(sixelImage(many, static_cast<int>(many.size()), 1), "");
  EXPECT_EQ(sixelImage(std::vector<std::uint32_t>{kRed, kRed}, 3, 1), "");
  EXPECT_EQ(sixelImage({}, 0, 0), "");
}

TEST(Sixel, CellSizeFromTheWindowSize) {
  struct Case {
    int across, down, columns, rows;
    CellPixels expected;
  };
  // Division rounds down: 725 / 80 gives 9 and 410 / 25 gives 16, while 40 / 80 gives 0 and so no
  // size.
  const Case cases[] = {
      {640, 400, 80, 25, {8, 16}},
      {725, 410, 80, 25, {9, 16}},  // a window a little larger than its cells
      {0, 0, 80, 25, {}},           // the terminal does not say
      {640, 0, 80, 25, {}},
      {40, 25, 80, 25, {}},         // less than a pixel a cell
      {80000, 400, 80, 25, {}},     // no font is that wide
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellPixelsFrom(c.across, c.down, c.columns, c.rows), c.expected)
        << c.across << "x" << c.down;
  }
}

}  // namespace
}  // namespace rivuk
