#pragma once
// The keyboard: the type-ahead queue, the poll that reads it without waiting, the intercept
// that every key press passes first, and the break request that the intercept (or a signal
// handler, or a back-end's thread) raises and the break check takes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "console/tap_targets.h"
#include "platform/break_request.h"
#include "platform/keystroke.h"

namespace rivuk {

// The text of one poll: empty, one character code, or 0 followed by a scan code.
class KeyText {
 public:
  KeyText() = default;
  static KeyText character(std::uint8_t code) { return KeyText(code, 0, 1); }
  static KeyText extended(std::uint8_t scan) { return KeyText(0, scan, 2); }

  bool empty() const { return size_ == 0; }
  int size() const { return size_; }
  std::uint8_t operator[](int i) const { return codes_[static_cast<std::size_t>(i)]; }
  // True when this is the one-code text of `code`.
  bool is(std::uint8_t code) const { return size_ == 1 && codes_[0] == code; }

  friend bool operator==(const KeyText&, const KeyText&) = default;

 private:
  KeyText(std::uint8_t a, std::uint8_t b, std::uint8_t size) : codes_{a, b}, size_(size) {}
  std::array<std::uint8_t, 2> codes_{};
  std::uint8_t size_ = 0;
};

// The keyboard's type-ahead queue. Like the PC's it holds 15 keystrokes; a key pressed while
// it is full is dropped (the PC beeped), and the keys already in it are kept.
class TypeAheadQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  bool push(Keystroke stroke);  // false when full and the keystroke was dropped
  std::optional<Keystroke> pop();
  void clear() { head_ = size_ = 0; }
  std::size_t size() const { return size_; }

 private:
  std::array<Keystroke, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

class Keyboard final : public KeySink {
 public:
  // Presses on the grid are read against `taps`; without them a press does nothing.
  explicit Keyboard(const TapTargets* taps = nullptr) : taps_(taps) {}

  // The intercept: Ctrl+Break (Ctrl with scan 70, without Alt) becomes a break request and
  // never reaches the queue; every other key press is passed on unchanged.
  bool intercept(const KeyEvent& event) override;
  static bool isBreak(const KeyEvent& event) {
    return event.ctrl && !event.alt && event.stroke.scan == kScanScrollLock;
  }
  bool enqueue(Keystroke stroke) override { return queue_.push(stroke); }
  // One key press as the PC's keyboard makes it: the intercept, then the queue, which drops
  // it when full.
  void keyPressed(const KeyEvent& event) {
    if (!intercept(event)) enqueue(event.stroke);
  }

  // A press queues the keys of the tap target at its cell, and only into an empty queue: a
  // press that comes while keys wait, or where no target is, does nothing. So a bouncing
  // finger makes one choice, and nothing typed before it is overtaken or lost.
  void pressed(const GridPress& press) override;
  // The keys a press at this cell would queue into an empty queue (none where no target is).
  std::span<const Keystroke> keysFor(const GridPress& press) const;

  // Takes the oldest keystroke, if any, as a KeyText. Never waits.
  KeyText pollKey();

  void discardWaiting() { queue_.clear(); }
  std::size_t waiting() const { return queue_.size(); }

 private:
  const TapTargets* taps_;
  TypeAheadQueue queue_;
};

// Whether an extended keystroke with this scan code is delivered by a poll.
bool isDeliveredExtendedScan(std::uint8_t scan);

}  // namespace rivuk
