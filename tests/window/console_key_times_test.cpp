#include "platform/window/console_key_times.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include <vector>

namespace rivuk {
namespace {

using Clock = ConsoleKeyTimes::Clock;

const Clock::time_point t0{};
Clock::time_point at(int ms) { return t0 + std::chrono::milliseconds(ms); }

TEST(ConsoleKeyTimes, OnlyAKeyboardsKeysGoingDownOrRepeatingAreKeyPresses) {
  const struct {
    const char* name;
    std::uint16_t type, code;
    std::int32_t value;
    bool keyPress;
  } cases[] = {
      {"a letter pressed", EV_KEY, KEY_A, 1, true},
      {"a held letter repeating", EV_KEY, KEY_A, 2, true},
      {"a letter let go", EV_KEY, KEY_A, 0, false},
      {"Pause", EV_KEY, KEY_PAUSE, 1, true},
      {"a remote control's OK", EV_KEY, KEY_OK, 1, true},
      {"a mouse's left button", EV_KEY, BTN_LEFT, 1, false},
      {"a touch", EV_KEY, BTN_TOUCH, 1, false},
      {"a pen's tool", EV_KEY, BTN_TOOL_PEN, 1, false},
      {"a pad's button", EV_KEY, BTN_SOUTH, 1, false},
      {"a pad's arrow", EV_KEY, BTN_DPAD_LEFT, 1, false},
      {"a joystick's extra button", EV_KEY, BTN_TRIGGER_HAPPY1, 1, false},
      {"the frame's end", EV_SYN, SYN_REPORT, 0, false},
      {"a scan code report", EV_MSC, MSC_SCAN, 30, false},
      {"an LED", EV_LED, LED_NUML, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isKeyPress(c.type, c.code, c.value), c.keyPress) << c.name;
}

// One wake-up after another: the console's reader reads its devices, then SDL hands on its
// key presses (each asking for its time at `now`), then the wake-up ends.
struct WakeUp {
  std::vector<int> read;   // the key presses read from the devices, at these times
  int keys = 0;            // the key presses SDL hands on
  int now = 0;             // when it hands them on
  std::vector<int> times;  // the times they get
};

TEST(ConsoleKeyTimes, EachKeySdlReportsTakesTheKernelsTimeOfTheKeyPressReadForIt) {
  const struct {
    const char* name;
    std::vector<WakeUp> wakeUps;
  } cases[] = {
      {"the keys of a wake-up, oldest first", {{{1, 2, 3}, 3, 10, {1, 2, 3}}}},
      {"a key SDL read before this reader: after all that was read, and not seen twice",
       {{{1}, 2, 10, {1, 10}}, {{2, 11}, 1, 20, {11}}}},
      {"a key SDL does not hand on shifts no later one",
       {{{1, 2}, 1, 10, {1}}, {{11}, 1, 20, {11}}}},
      {"what SDL read first but this reader never sees skips only the next read",
       {{{}, 1, 10, {10}}, {{}, 0, 20, {}}, {{21}, 1, 30, {21}}}},
  };
  for (const auto& c : cases) {
    ConsoleKeyTimes times;
    for (const WakeUp& wake : c.wakeUps) {
      for (const int ms : wake.read) times.reported(at(ms));
      std::vector<Clock::time_point> got;
      for (int i = 0; i < wake.keys; ++i) got.push_back(times.next(at(wake.now)));
      times.endOfWakeUp();
      std::vector<Clock::time_point> expected;
      for (const int ms : wake.times) expected.push_back(at(ms));
      EXPECT_EQ(got, expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace rivuk
