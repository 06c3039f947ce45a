#pragma once
// What one key press is, as the PC keyboard services deliver it.

#include <cstdint>
#include <variant>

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

// A press of a finger or of the left mouse button at a cell of the 40 x 25 text grid that a
// back-end lays over whatever it shows (row and column from 1). The back-end knows nothing of
// what is drawn there: the keyboard turns the press into the keys it stands for.
struct GridPress {
  int row = 0;
  int column = 0;
  friend bool operator==(const GridPress&, const GridPress&) = default;
};

// One item of a back-end's ordered input: a key press or a press on the grid.
using InputEvent = std::variant<KeyEvent, GridPress>;

// Scan code of the Scroll Lock / Break key: with Ctrl it is the break.
inline constexpr std::uint8_t kScanScrollLock = 70;

// The intercept, which sees every key press the moment a back-end reads it; the keyboard
// implements it.
class KeyIntercept {
 public:
  // True when the press was a command to the console (the break), taken here: it never
  // reaches the type-ahead queue.
  virtual bool intercept(const KeyEvent& event) = 0;

 protected:
  ~KeyIntercept() = default;
};

// Where a back-end hands the keys and presses the intercept has passed, when the poll that
// takes them comes; the keyboard implements it.
class KeySink : public KeyIntercept {
 public:
  // Puts a keystroke into the type-ahead queue; false when the queue is full and did not
  // take it.
  virtual bool enqueue(Keystroke stroke) = 0;
  // A press on the grid, which the keyboard reads against the screen's tap targets.
  virtual void pressed(const GridPress& press) = 0;

 protected:
  ~KeySink() = default;
};

}  // namespace rivuk
