/*
 * Feeds key presses and grid presses into one ring queue and reads them back as KeyText. intercept
 * takes a break out before it can be queued, and pressed translates a grid cell into keystrokes
 * through the tap targets. pollKey removes one keystroke per call and filters it.
 */
#include "console/keyboard.h"

namespace rivuk {
namespace {

constexpr std::uint8_t kDiscardedCharacter = 253;

bool isExtendedMarker(std::uint8_t character) {
  return character == 0 || character == 224 || character == 240;
}

}  // namespace

bool TypeAheadQueue::push(Keystroke stroke) {
  if (size_ == kCapacity) return false;
  // The tail is derived, not stored: head 13 with 4 waiting writes slot 17 % 15 = 2.
  ring_[(head_ + size_) % kCapacity] = stroke;
  ++size_;
  return true;
}

std::optional<Keystroke> TypeAheadQueue::pop() {
  if (size_ == 0) return std::nullopt;
  const Keystroke stroke = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return stroke;
}

bool isDeliveredExtendedScan(std::uint8_t s) {
  // The gaps matter: 72 is delivered, while 74, 76 and 78 are not.
  return s == 3 || s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) ||
         (s >= 44 && s <= 50) || (s >= 59 && s <= 68) || (s >= 71 && s <= 73) || s == 75 ||
         s == 77 || (s >= 79 && s <= 140);
}

bool Keyboard::intercept(const KeyEvent& event) {
  if (!isBreak(event)) return false;
  // Only records the request; the program ends at a later break check.
  raiseBreakRequest();
  return true;
}

std::span<const Keystroke> Keyboard::keysFor(const GridPress& press) const {
  if (taps_ == nullptr) return {};
  const TapKeys* keys = taps_->at(press.row, press.column);
  if (keys == nullptr) return {};
  return keys->strokes();
}

void Keyboard::pressed(const GridPress& press) {
  if (queue_.size() != 0) return;
  for (const Keystroke stroke : keysFor(press)) queue_.push(stroke);
}

KeyText Keyboard::pollKey() {
  const auto stroke = queue_.pop();
  if (!stroke) return {};
  if (!isExtendedMarker(stroke->character)) {
    // The keystroke is already off the queue, so a filtered key is used up and reads as no key,
    // even when others wait behind it.
    if (stroke->character == kDiscardedCharacter) return {};
    return KeyText::character(stroke->character);
  }
  if (!isDeliveredExtendedScan(stroke->scan)) return {};
  return KeyText::extended(stroke->scan);
}

}  // namespace rivuk
