// The small icon: the fish in the picture's four colours on its blue ground, its sail above
// its body, its bill reaching to the right, at every size it is made at.

#include "packaging/icon/fish_icon.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace rivuk::icon {
namespace {

using picture::Rgb;

constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kCyan{0x55, 0xFF, 0xFF};
constexpr Rgb kMagenta{0xFF, 0x55, 0xFF};

struct Spread {
  int count = 0;
  int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};

TEST(FishIcon, TheFishStandsOnBlueInThePicturesColoursAtEverySmallSize) {
  for (const int size : {16, 22, 24, 32}) {
    const auto icon = fishIcon(size, kBlue);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgb.size(), 3u * size * size);
    std::map<std::tuple<int, int, int>, Spread> colours;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgb c = icon.at(x, y);
        Spread& s = colours[{c.r, c.g, c.b}];
        ++s.count;
        s.top = std::min(s.top, y);
        s.bottom = std::max(s.bottom, y);
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
      }
    }
    const auto spread = [&](Rgb c) { return colours[{c.r, c.g, c.b}]; };
    EXPECT_EQ(colours.size(), 4u) << size << ": only the graphics screen's four colours";
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(icon.at(x, y), kBlue) << size << ": the ground shows at the corners";
    EXPECT_GT(spread(kBlue).count, size * size / 3) << size;
    // Each part is large enough to see: at least a few pixels at 16.
    EXPECT_GE(spread(kMagenta).count, size * size / 16) << size;
    EXPECT_GE(spread(kWhite).count, size * size / 16) << size;
    EXPECT_GE(spread(kCyan).count, size * size / 16) << size;
    // The sail on the back, the belly under the body, the bill out to the right edge, the
    // tail at the left.
    EXPECT_LT(spread(kMagenta).top, spread(kWhite).top) << size;
    EXPECT_GT(spread(kCyan).bottom, spread(kWhite).top) << size;
    EXPECT_GE(spread(kWhite).right, size - 2) << size;
    EXPECT_LE(spread(kCyan).left, size / 8) << size;
  }
}

}  // namespace
}  // namespace rivuk::icon
