/*
 * Checks the window geometry: how the picture and the band around it are scaled and placed in a
 * drawable area, how large a window is for a given row scale, and how full screen is reached with
 * or without a window manager. The functions get sizes and flags and return plain values, so no
 * window is opened here.
 */
#include "platform/window/window_layout.h"

#include <gtest/gtest.h>

namespace rivuk {
namespace {

TEST(WindowLayout, PictureAsLargeAsFitsAtFourByThreeWithWholeRowsCentred) {
  struct Case {
    int width, height;
    WindowLayout expected;
  };
  // At 1920 x 1080, 1080 / 200 gives 5 rows a row; 1000 high at 4:3 is 1333 wide, centred at (1920
  // - 1333) / 2 = 293. The band reaches 66 further on each side, so it starts at 227 and is 1465
  // wide, with its height cut to the window. The picture itself is not clipped, hence the negative
  // corner in the last row.
  const Case cases[] = {
      // Wide screens: the height decides, the band shows at the sides and as far as it fits.
      {1920, 1080, {5, {293, 40, 1333, 1000}, {227, 0, 1465, 1080}}},
      {3840, 2160, {10, {586, 80, 2667, 2000}, {453, 0, 2933, 2160}}},
      // 4:3 screens.
      {1024, 768, {3, {112, 84, 800, 600}, {72, 54, 880, 660}}},
      {800, 600, {3, {0, 0, 800, 600}, {0, 0, 800, 600}}},
      // 5:4: the width limits the scale.
      {1280, 1024, {4, {106, 112, 1067, 800}, {53, 72, 1173, 880}}},
      // The window's own size at three rows a row: the whole band.
      {880, 660, {3, {40, 30, 800, 600}, {0, 0, 880, 660}}},
      // Smaller than the picture: one row a row, centred and cut.
      {200, 100, {1, {-33, -50, 267, 200}, {0, 0, 200, 100}}},
  };
  for (const Case& c : cases) {
    const WindowLayout got = layoutWindow(c.width, c.height);
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(got.rowScale, c.expected.rowScale);
    EXPECT_EQ(got.picture, c.expected.picture);
    EXPECT_EQ(got.band, c.expected.band);
    EXPECT_EQ(got.picture.height, 200 * got.rowScale);
  }
}

TEST(WindowPlacement, FullScreenWithoutAWindowManagerIsAWindowCoveringTheScreen) {
  const PixelRect desktop{0, 0, 1920, 1080};
  const PixelRect windowed{0, 0, 880, 660};
  // A zero size stands for a screen size that is not known; a window covering it would have no
  // area.
  const PixelRect unknown{};
  struct Case {
    const char* name;
    bool fullScreen, windowManager;
    PixelRect desktop;
    WindowPlacement expected;
  };
  const Case cases[] = {
      {"full screen, asked of the window manager",
       true,
       true,
       desktop,
       {desktop, FullScreenWay::WindowManager}},
      {"full screen with nobody to ask",
       true,
       false,
       desktop,
       {desktop, FullScreenWay::CoveringWindow}},
      {"a window, with a window manager",
       false,
       true,
       desktop,
       {windowed, FullScreenWay::Windowed}},
      {"a window, without one", false, false, desktop, {windowed, FullScreenWay::Windowed}},
      {"screen size unknown, a window manager to ask",
       true,
       true,
       unknown,
       {windowed, FullScreenWay::WindowManager}},
      {"screen size unknown and nobody to ask: a window",
       true,
       false,
       unknown,
       {windowed, FullScreenWay::Windowed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeWindow(c.fullScreen, c.windowManager, c.desktop, windowed), c.expected);
  }
}

TEST(WindowLayout, WindowSizeHoldsThePictureAndItsBand) {
  EXPECT_EQ(windowSizeFor(3), (PixelRect{0, 0, 880, 660}));
  // 220 x 4 / 3 is 293.3, which becomes 293.
  EXPECT_EQ(windowSizeFor(1), (PixelRect{0, 0, 293, 220}));
}

}  // namespace
}  // namespace rivuk
