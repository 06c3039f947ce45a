#pragma once
// The keys and presses of one wake-up of the SDL thread, each stamped with when it came, in
// an arrival queue: SDL's key presses and the text they type are paired into keystrokes
// (KeyAssembler), and a keystroke keeps the time of its key press, also when its text comes
// later. A press goes in behind every key that came before it, a key still waiting for its
// text included; where the presses are read apart from the keys (the console's pointers),
// their own times put them in their place among the keys.

#include <SDL2/SDL_keyboard.h>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/arrival_queue.h"
#include "platform/keystroke.h"
#include "platform/window/key_map.h"

namespace rivuk {

class StampedInput {
 public:
  using Clock = ArrivalQueue::Clock;

  void keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod, Clock::time_point at);
  void text(std::string_view utf8, Clock::time_point at);
  void press(const GridPress& cell, Clock::time_point at);
  // The host's events are all in: a key press still waiting for its text typed none.
  void flush();
  // What has come, to be handed over.
  ArrivalQueue& arrived() { return arrived_; }

 private:
  // The keystrokes the assembler has made, into the queue, as of `at`.
  void stamp(Clock::time_point at);

  KeyAssembler assembler_;
  std::vector<KeyEvent> made_;
  Clock::time_point waitingSince_{};  // of the key press that waits for its text
  ArrivalQueue arrived_;
};

}  // namespace rivuk
