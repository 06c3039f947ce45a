#include "platform/key_backlog.h"

namespace rivuk {

bool KeyBacklog::press(const KeyEvent& event, KeySink& keys) {
  if (keys.intercept(event)) return true;
  release(keys);
  if (size_ == 0 && keys.enqueue(event.stroke)) return true;
  if (size_ == kCapacity) return false;
  ring_[(head_ + size_) % kCapacity] = event.stroke;
  ++size_;
  return true;
}

void KeyBacklog::release(KeySink& keys) {
  if (keys.emptyings() != emptyings_) {
    emptyings_ = keys.emptyings();
    head_ = size_ = 0;
  }
  while (size_ > 0 && keys.enqueue(ring_[head_])) {
    head_ = (head_ + 1) % kCapacity;
    --size_;
  }
}

}  // namespace rivuk
