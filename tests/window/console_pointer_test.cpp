// Pointer presses on the Linux console: which devices are read for them, how an absolute
// device's axes become places on the screen, and which events make a press.

#include <gtest/gtest.h>
#include <linux/input.h>

#include <climits>
#include <optional>
#include <vector>

#include "platform/window/console_pointer.h"
#include "platform/window/window_layout.h"

namespace rivuk {
namespace {

PointerCapabilities caps(std::initializer_list<bool PointerCapabilities::*> bits) {
  PointerCapabilities c;
  for (auto bit : bits) c.*bit = true;
  return c;
}

TEST(ConsolePointer, DevicesAreClassedAsUdevClassesThem) {
  using C = PointerCapabilities;
  struct Case {
    const char* device;
    PointerCapabilities caps;
    PointerKind kind;
  };
  const Case cases[] = {
      {"a keyboard", {}, PointerKind::NotPointer},
      {"a mouse", caps({&C::relX, &C::relY, &C::leftButton}), PointerKind::Relative},
      {"a VM's usb-tablet", caps({&C::absX, &C::absY, &C::leftButton}), PointerKind::Absolute},
      {"a touch screen that reports as an absolute mouse",
       caps({&C::absX, &C::absY, &C::leftButton, &C::direct}), PointerKind::Absolute},
      {"a pen tablet", caps({&C::absX, &C::absY, &C::touch, &C::pen}), PointerKind::Absolute},
      {"a single-touch screen", caps({&C::absX, &C::absY, &C::touch}), PointerKind::TouchScreen},
      {"a multitouch screen",
       caps({&C::absX, &C::absY, &C::multitouch, &C::touch, &C::finger, &C::direct}),
       PointerKind::TouchScreen},
      {"a multitouch screen with a mouse button",
       caps({&C::absX, &C::absY, &C::multitouch, &C::leftButton, &C::direct}),
       PointerKind::TouchScreen},
      {"a touchpad",
       caps({&C::absX, &C::absY, &C::multitouch, &C::touch, &C::finger, &C::leftButton}),
       PointerKind::Relative},
      {"axes and nothing to press with", caps({&C::absX, &C::absY}), PointerKind::Absolute},
      {"a joystick's one axis", caps({&C::absX}), PointerKind::NotPointer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifyPointer(c.caps), c.kind) << c.device;
  }
}

TEST(ConsolePointer, AnAxisIsScaledByItsOwnRange) {
  struct Case {
    int value;
    AxisRange range;
    float fraction;
  };
  const Case cases[] = {
      {0, {0, 32767}, 0.0f},
      {32767, {0, 32767}, 1.0f},
      {16384, {0, 32767}, 0.50002f},
      {-5, {0, 32767}, 0.0f},
      {40000, {0, 32767}, 1.0f},  // outside the range: its ends
      {100, {100, 4196}, 0.0f},
      {2148, {100, 4196}, 0.5f},  // a touch screen's offset range
      {-2048, {-2048, 2047}, 0.0f},
      {7, {5, 5}, 0.0f},   // an empty range
      {7, {10, 5}, 0.0f},  // a reversed one
      // Ranges whose span no int holds.
      {0, {-2000000000, 2000000000}, 0.5f},
      {2000000000, {-2000000000, 2000000000}, 1.0f},
      {INT_MIN, {INT_MIN, INT_MAX}, 0.0f},
      {0, {INT_MIN, INT_MAX}, 0.5f},
      {INT_MAX, {INT_MIN, INT_MAX}, 1.0f},
      {INT_MAX - 1, {INT_MIN, INT_MAX}, 1.0f},  // rounds to the end, never past it
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(axisFraction(c.value, c.range), c.fraction, 1e-5)
        << c.value << " of " << c.range.minimum << ".." << c.range.maximum;
    const float fraction = axisFraction(c.value, c.range);
    EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f) << fraction;
  }
}

struct Event {
  std::uint16_t type, code;
  std::int32_t value;
};

std::vector<PointerPress> feed(PointerEvents& pointer, const std::vector<Event>& events) {
  std::vector<PointerPress> presses;
  for (const Event& e : events) {
    if (auto press = pointer.take(e.type, e.code, e.value)) presses.push_back(*press);
  }
  return presses;
}

constexpr Event kReport{EV_SYN, SYN_REPORT, 0};

TEST(ConsolePointer, ATabletTapOnALabelLandsOnItsCell) {
  // The VM console's tablet, 0..32767 on both axes, on a 1280 x 800 screen: pixel (319, 368)
  // is inside "7.CHANNEL BASS", row 12 of the grid, as the axis values 8173 and 15092.
  PointerEvents tablet({0, 32767}, {0, 32767}, 0, 0);
  const auto presses = feed(tablet, {{EV_ABS, ABS_X, 8173},
                                     {EV_ABS, ABS_Y, 15092},
                                     kReport,
                                     {EV_KEY, BTN_LEFT, 1},
                                     kReport,
                                     {EV_KEY, BTN_LEFT, 0},
                                     kReport});
  ASSERT_EQ(presses.size(), 1u);
  const float x = *presses[0].x * 1280, y = *presses[0].y * 800;
  EXPECT_NEAR(x, 319, 1);
  EXPECT_NEAR(y, 368, 1);
  const auto cell = gridCellAt(layoutWindow(1280, 800), static_cast<int>(x), static_cast<int>(y));
  EXPECT_EQ(cell, (GridPress{12, 8}));
}

TEST(ConsolePointer, APressComesAtTheEndOfItsFrameWhereThatFramePoints) {
  PointerEvents tablet({0, 1000}, {0, 1000}, 500, 500);
  // Position and button in one frame: the press is where the frame points, not where the
  // pointer was before it.
  EXPECT_EQ(feed(tablet, {{EV_KEY, BTN_LEFT, 1}, {EV_ABS, ABS_X, 250}, {EV_ABS, ABS_Y, 1000}}),
            std::vector<PointerPress>{})
      << "nothing before the frame's report";
  EXPECT_EQ(feed(tablet, {kReport}), (std::vector{PointerPress{0.25f, 1.0f}}));
  // A button held, released, autorepeated, or another button: no press.
  EXPECT_EQ(feed(tablet, {{EV_KEY, BTN_LEFT, 2},
                          kReport,
                          {EV_KEY, BTN_RIGHT, 1},
                          kReport,
                          {EV_KEY, BTN_LEFT, 0},
                          kReport}),
            std::vector<PointerPress>{});
  // A pen's or a finger's touch presses too, once even with the button in the same frame; an
  // axis left out of a frame keeps its place.
  EXPECT_EQ(
      feed(tablet, {{EV_ABS, ABS_X, 0}, {EV_KEY, BTN_TOUCH, 1}, {EV_KEY, BTN_LEFT, 1}, kReport}),
      (std::vector{PointerPress{0.0f, 1.0f}}));
}

TEST(ConsolePointer, AFrameTheKernelDroppedEventsOfIsLeftOut) {
  PointerEvents tablet({0, 100}, {0, 100}, 10, 10);
  EXPECT_EQ(
      feed(tablet, {{EV_ABS, ABS_X, 90}, {EV_SYN, SYN_DROPPED, 0}, {EV_KEY, BTN_LEFT, 1}, kReport}),
      std::vector<PointerPress>{});
  EXPECT_EQ(tablet.takeMotion(), std::nullopt) << "the dropped frame moved nothing";
  EXPECT_EQ(feed(tablet, {{EV_KEY, BTN_LEFT, 1}, kReport}), (std::vector{PointerPress{0.1f, 0.1f}}))
      << "the next whole frame counts, where the pointer was";
}

TEST(ConsolePointer, ARelativeMousePressesWithoutAPlaceAndNeverMoves) {
  PointerEvents mouse;
  EXPECT_EQ(feed(mouse, {{EV_REL, REL_X, 5}, kReport, {EV_KEY, BTN_LEFT, 1}, kReport}),
            (std::vector{PointerPress{}}));
  EXPECT_EQ(mouse.takeMotion(), std::nullopt);
}

TEST(ConsolePointer, MotionIsToldOnceWhereTheLastFrameLeftIt) {
  PointerEvents tablet({0, 100}, {0, 100}, 0, 0);
  EXPECT_EQ(tablet.takeMotion(), std::nullopt);
  feed(tablet, {{EV_ABS, ABS_X, 20}, kReport, {EV_ABS, ABS_Y, 40}, kReport});
  EXPECT_EQ(tablet.takeMotion(), (PointerPress{0.2f, 0.4f}));
  EXPECT_EQ(tablet.takeMotion(), std::nullopt);
}

TEST(ConsolePointer, AxesThatPlaceNothingMakeNoPointer) {
  EXPECT_TRUE(PointerEvents::absolute({0, 32767}, {0, 32767}, 0, 0));
  EXPECT_TRUE(PointerEvents::absolute({INT_MIN, INT_MAX}, {-1, 0}, 0, 0));
  EXPECT_FALSE(PointerEvents::absolute({5, 5}, {0, 100}, 5, 0)) << "an empty range";
  EXPECT_FALSE(PointerEvents::absolute({0, 100}, {100, 0}, 0, 0)) << "a reversed range";
  // A tablet with the widest range presses at the middle of the screen, not off it.
  auto tablet = PointerEvents::absolute({INT_MIN, INT_MAX}, {-2000000000, 2000000000}, 0, 0);
  ASSERT_TRUE(tablet);
  const auto presses = feed(*tablet, {{EV_KEY, BTN_LEFT, 1}, kReport});
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_NEAR(*presses[0].x, 0.5f, 1e-6);
  EXPECT_NEAR(*presses[0].y, 0.5f, 1e-6);
}

}  // namespace
}  // namespace rivuk
