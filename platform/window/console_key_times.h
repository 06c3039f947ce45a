#pragma once
// When the Linux console's keyboards reported the key presses that SDL hands on. SDL's
// KMS/DRM input stamps a key with the moment SDL read it from the device, which can be long
// after the kernel had it (the SDL thread was drawing); the pointer's presses, read here from
// the same devices (see ConsoleInput), carry the kernel's own time. So that a wake-up's keys
// and presses go to the guide in the order they came, each key SDL reports gets the kernel's
// time of the key press that this reader saw: both readers get every event of a device, in
// the same order.
//
// Within a wake-up this reader reads the devices first, and SDL after it: SDL's keys are then
// the ones read here, oldest first. A key SDL read after this reader did came after all that
// was read here: it is stamped with the moment SDL handed it on, and the next read here, which
// sees it once more, skips it. What this reader saw that SDL does not hand on as a key (a key
// SDL has no code for, a device it does not read as a keyboard) is dropped at the end of the
// wake-up, so that one such key never shifts the stamps of the keys after it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace rivuk {

// Whether a device's event (struct input_event's type, code, value) is a key press that SDL
// hands on as one: a keyboard's key (or a remote control's) going down or repeating while
// held, not a button of a mouse, a joystick, a pad or a pen.
bool isKeyPress(std::uint16_t type, std::uint16_t code, std::int32_t value);

class ConsoleKeyTimes {
 public:
  using Clock = std::chrono::steady_clock;

  // A key press (or the repeat of a held key) read from a keyboard, at the kernel's `at`.
  void reported(Clock::time_point at);
  // The time of the next key press SDL hands on, handed on at `now`.
  Clock::time_point next(Clock::time_point now);
  // SDL has handed on every event of this wake-up.
  void endOfWakeUp();

 private:
  std::deque<Clock::time_point> seen_;
  std::size_t owed_ = 0;    // keys SDL read first this wake-up: the next read sees them again
  std::size_t toSkip_ = 0;  // of those, the ones still to skip in this wake-up's read
};

}  // namespace rivuk
