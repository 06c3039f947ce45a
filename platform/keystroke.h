#pragma once
// What one key press is, as the PC keyboard services deliver it.

#include <cstdint>

namespace rivuk {

// One entry of the type-ahead queue: a character code and an IBM PC scan code.
// A character code of 0 (or 224/240 from the separate cursor keys) marks an extended key.
struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// A key press as the host reports it, with the shift states the intercept looks at
// before the keystroke reaches the queue.
struct KeyEvent {
  Keystroke stroke;
  bool ctrl = false;
  bool alt = false;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Scan code of the Scroll Lock / Break key: with Ctrl it is the break.
inline constexpr std::uint8_t kScanScrollLock = 70;

// The events a back-end feeds in; the keyboard's intercept implements it.
class KeySink {
 public:
  virtual void keyPressed(const KeyEvent& event) = 0;

 protected:
  ~KeySink() = default;
};

}  // namespace rivuk
