/*
 * Keystrokes the assembler makes collect in made_, and stamp moves them into the queue under one
 * time, leaving made_ empty.
 */
#include "platform/window/stamped_input.h"

namespace rivuk {

void StampedInput::stamp(Clock::time_point at) {
  for (const KeyEvent& key : made_) arrived_.push(key, at);
  made_.clear();
}

void StampedInput::keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod,
                           Clock::time_point at) {
  flush();  // the key press before it typed no text
  assembler_.keyDown(scancode, keycode, mod, made_);
  stamp(at);
  // Set last, because the flush above still needs the earlier key's time.
  if (assembler_.waiting()) waitingSince_ = at;
}

void StampedInput::text(std::string_view utf8, Clock::time_point at) {
  // Read before the text can end the wait: a key waiting since 10 ms whose text comes at 12 ms is
  // stamped 10.
  const Clock::time_point since = assembler_.waiting() ? waitingSince_ : at;
  assembler_.text(utf8, made_);
  stamp(since);
}

void StampedInput::press(const GridPress& cell, Clock::time_point at) {
  flush();
  arrived_.push(cell, at);
}

void StampedInput::flush() {
  assembler_.flush(made_);
  stamp(waitingSince_);
}

}  // namespace rivuk
