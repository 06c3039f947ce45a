#include "platform/key_backlog.h"

namespace rivuk {

bool KeyBacklog::press(const KeyEvent& event, KeySink& keys) {
  if (keys.intercept(event)) return true;
  release(keys);
  if (size_ == 0 && keys.enqueue(event.stroke)) return true;
  if (size_ == kCapacity) return false;
  hold(event.stroke);
  return true;
}

bool KeyBacklog::press(const GridPress& where, KeySink& keys) {
  release(keys);
  if (size_ == 0) {
    keys.pressed(where);
    return true;
  }
  if (size_ == kCapacity) return false;
  hold(where);
  return true;
}

bool KeyBacklog::take(const InputEvent& event, KeySink& keys) {
  return std::visit([&](const auto& e) { return press(e, keys); }, event);
}

void KeyBacklog::hold(const Held& held) {
  ring_[(head_ + size_) % kCapacity] = held;
  ++size_;
}

void KeyBacklog::release(KeySink& keys) {
  if (keys.emptyings() != emptyings_) {
    emptyings_ = keys.emptyings();
    head_ = size_ = 0;
  }
  while (size_ > 0) {
    if (const auto* stroke = std::get_if<Keystroke>(&ring_[head_])) {
      if (!keys.enqueue(*stroke)) return;
    } else {
      // Its turn has come behind the keys before it: the keyboard drops it if they wait.
      keys.pressed(std::get<GridPress>(ring_[head_]));
    }
    head_ = (head_ + 1) % kCapacity;
    --size_;
  }
}

}  // namespace rivuk
