#pragma once
// Keys the type-ahead queue cannot take yet. A back-end hands every key press through here:
// the intercept sees it at once (so a break behind a long paste acts at the next step), and
// what the full queue cannot take waits here, in order, and goes in as polls make room. A
// press on the grid waits behind the keys before it, never overtaking one. The backlog is
// bounded; a back-end stops reading its host while there is no room for a read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "platform/keystroke.h"

namespace rivuk {

class KeyBacklog {
 public:
  static constexpr std::size_t kCapacity = 8192;

  // The intercept, then the queue, or the end of the backlog while keys wait in it or the
  // queue is full. False when the backlog was full as well and the keystroke was dropped.
  bool press(const KeyEvent& event, KeySink& keys);
  // A press on the grid: to the keyboard at once when no key waits here, else behind them.
  // False when the backlog was full and the press was dropped.
  bool press(const GridPress& where, KeySink& keys);
  // Whichever of the two `event` is.
  bool take(const InputEvent& event, KeySink& keys);
  // Moves waiting keys into the queue for as long as it takes them; drops them instead where
  // the queue has been emptied since they came.
  void release(KeySink& keys);

  std::size_t size() const { return size_; }
  std::size_t room() const { return kCapacity - size_; }
  bool empty() const { return size_ == 0; }

 private:
  using Held = std::variant<Keystroke, GridPress>;
  void hold(const Held& held);

  std::array<Held, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::uint64_t emptyings_ = 0;  // of the queue, when the keys held now came
};

}  // namespace rivuk
