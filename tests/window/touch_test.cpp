// Presses in the window: where on the drawable area a press lands on the grid, and when the
// mouse pointer shows.

#include <gtest/gtest.h>

#include "platform/window/pointer_visibility.h"
#include "platform/window/window_layout.h"

namespace rivuk {
namespace {

TEST(WindowTouch, APressLandsOnTheCellDrawnUnderIt) {
  struct Case {
    int width, height, x, y;
    std::optional<GridPress> cell;
  };
  const Case cases[] = {
      // Full HD: the picture at {293, 40, 1333, 1000}; cells 33.3 pixels wide, 40 high.
      {1920, 1080, 293, 40, GridPress{1, 1}},
      {1920, 1080, 1625, 1039, GridPress{25, 40}},
      {1920, 1080, 326, 79, GridPress{1, 1}},
      {1920, 1080, 327, 80, GridPress{2, 2}},
      {1920, 1080, 559, 500, GridPress{12, 8}},  // inside "7.CHANNEL BASS"
      {1920, 1080, 292, 500, std::nullopt},      // the band at the left
      {1920, 1080, 1626, 500, std::nullopt},     // the band at the right
      {1920, 1080, 100, 500, std::nullopt},      // the bar beyond the band
      {1920, 1080, 600, 39, std::nullopt},       // above the picture
      {1920, 1080, 600, 1040, std::nullopt},     // below it
      // The window's own size: the picture at {40, 30, 800, 600}, cells 20 x 24.
      {880, 660, 40, 30, GridPress{1, 1}},
      {880, 660, 59, 53, GridPress{1, 1}},
      {880, 660, 60, 54, GridPress{2, 2}},
      {880, 660, 839, 629, GridPress{25, 40}},
      {880, 660, 39, 30, std::nullopt},
      {880, 660, 840, 629, std::nullopt},
      {880, 660, 839, 630, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
    EXPECT_EQ(gridCellAt(layoutWindow(c.width, c.height), c.x, c.y), c.cell);
  }
}

TEST(WindowTouch, ThePointerShowsOnlyWhileTheMouseMoves) {
  using namespace std::chrono_literals;
  const PointerVisibility::Clock::time_point t0{};
  PointerVisibility pointer;
  EXPECT_FALSE(pointer.visibleAt(t0)) << "hidden from the start";
  EXPECT_EQ(pointer.nextChange(t0), std::nullopt);

  pointer.mouseMoved(t0 + 1s);
  EXPECT_TRUE(pointer.visibleAt(t0 + 1s));
  EXPECT_TRUE(pointer.visibleAt(t0 + 3999ms));
  EXPECT_EQ(pointer.nextChange(t0 + 2s), t0 + 4s);
  EXPECT_FALSE(pointer.visibleAt(t0 + 4s)) << "three seconds still";
  EXPECT_EQ(pointer.nextChange(t0 + 4s), std::nullopt);

  pointer.mouseMoved(t0 + 5s);
  pointer.mouseMoved(t0 + 7s);  // each movement starts the three seconds again
  EXPECT_TRUE(pointer.visibleAt(t0 + 9s));
  pointer.touched();
  EXPECT_FALSE(pointer.visibleAt(t0 + 9s)) << "a touch hides it at once";
  EXPECT_EQ(pointer.nextChange(t0 + 9s), std::nullopt);
  pointer.mouseMoved(t0 + 10s);
  EXPECT_TRUE(pointer.visibleAt(t0 + 10s));
}

}  // namespace
}  // namespace rivuk
