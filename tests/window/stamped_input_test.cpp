#include "platform/window/stamped_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace rivuk {
namespace {

using std::chrono::milliseconds;
using Clock = StampedInput::Clock;

const Clock::time_point t0{};
Clock::time_point at(int ms) { return t0 + milliseconds(ms); }

InputEvent key(char c, std::uint8_t scan, bool alt = false) {
  return KeyEvent{{static_cast<std::uint8_t>(c), scan}, false, alt};
}
InputEvent press(int row, int column) { return GridPress{row, column}; }

std::vector<InputEvent> taken(StampedInput& input) {
  std::vector<InputEvent> out;
  input.arrived().takeArrivedBy(Clock::time_point::max(), 100,
                                [&out](const InputEvent& event) { out.push_back(event); });
  return out;
}

// The wake-up of the window on the console: SDL's keys are taken in first, the presses read
// from the pointer's device after them, each with the kernel's time.
TEST(StampedInput, AConsolePressTakenInAfterTheKeysGoesBeforeTheKeysThatCameAfterIt) {
  StampedInput input;
  input.keyDown(SDL_SCANCODE_A, 'a', KMOD_NONE, at(1));
  input.text("a", at(8));  // its text comes later, and the key keeps its own time
  input.keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, at(6));
  input.keyDown(SDL_SCANCODE_B, 'b', KMOD_NONE, at(9));
  input.text("b", at(9));
  input.press({3, 4}, at(4));
  input.press({5, 6}, at(9));
  input.flush();
  EXPECT_EQ(taken(input), (std::vector<InputEvent>{key('a', 30), press(3, 4), key('\r', 28),
                                                   key('b', 48), press(5, 6)}));
}

// In a window SDL reports keys and presses in the order they came.
TEST(StampedInput, APressGoesBehindTheKeyThatWaitsForItsText) {
  StampedInput input;
  input.keyDown(SDL_SCANCODE_A, 'a', KMOD_LALT, at(1));  // Alt+A, which may yet type text
  input.press({2, 2}, at(1));
  input.text("x", at(1));  // an input method's text, with no key press of its own
  input.flush();
  EXPECT_EQ(taken(input), (std::vector<InputEvent>{key(0, 30, true), press(2, 2), key('x', 0)}));
}

}  // namespace
}  // namespace rivuk
