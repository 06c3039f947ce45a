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

// The events a back-end feeds in; the keyboard implements it.
class KeySink {
 public:
  // The intercept, run for every key press as it arrives: true when it was a command to the
  // console (the break), taken here, that never reaches the type-ahead queue.
  virtual bool intercept(const KeyEvent& event) = 0;
  // Puts a keystroke the intercept has passed into the type-ahead queue; false when the queue
  // is full and did not take it.
  virtual bool enqueue(Keystroke stroke) = 0;
  // How many times the keys waiting in the queue have been thrown away (the ending does so
  // before its prompt); keys held back for the queue go with them.
  virtual std::uint64_t emptyings() const = 0;

  // Both for one key press; a keystroke the full queue cannot take is dropped. Back-ends that
  // must lose no key hold them back in a KeyBacklog instead.
  void keyPressed(const KeyEvent& event) {
    if (!intercept(event)) enqueue(event.stroke);
  }

  // A press on the grid, which the keyboard reads against the screen's tap targets.
  virtual void pressed(const GridPress& press) = 0;

  // A key press or a press on the grid, whichever `event` is.
  void deliver(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      keyPressed(*key);
    } else {
      pressed(std::get<GridPress>(event));
    }
  }

 protected:
  ~KeySink() = default;
};

}  // namespace rivuk
