#pragma once
// Keys and presses a back-end has read and the type-ahead queue has not taken yet. Each key
// press passes the intercept as it is read (so that a break behind a long paste acts at the
// next step), and what it passes waits here, in order, until the poll that takes it moves it
// into the queue, as far as the queue has room. A press on the grid waits behind the keys
// before it, never overtaking one. The backlog is bounded: a back-end reads its host only
// while there is room for a whole read, and leaves the rest with the host meanwhile, so no
// key is ever dropped here. Its memory grows with what it holds and is given back as that
// goes.

#include <cstddef>
#include <deque>

#include "platform/keystroke.h"

namespace rivuk {

class KeyBacklog {
 public:
  // The most events held at once: a paste of a million keys (some seventeen minutes of them
  // at the pace of the polls) is read whole, so that a break typed behind it is seen at once.
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;

  // The intercept, for a key press; then holds what it passed. False when the backlog was
  // full and did not take the event.
  bool take(const InputEvent& event, KeyIntercept& intercept);
  // Moves what waits into the queue for as long as it takes the keys: a press goes to the
  // keyboard when its turn comes (which drops it if keys wait in the queue still).
  void release(KeySink& keys);
  // Drops everything held: the queue has been emptied, and what waited for it goes with it.
  void clear();

  std::size_t size() const { return held_.size(); }
  std::size_t room() const { return kCapacity - held_.size(); }
  bool empty() const { return held_.empty(); }

 private:
  std::deque<InputEvent> held_;
};

}  // namespace rivuk
