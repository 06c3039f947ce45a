/*
 * Events join one deque at the back and leave from its front, so a refused keystroke holds back
 * everything behind it.
 */
#include "platform/key_backlog.h"

#include <variant>

namespace rivuk {
namespace {

bool interceptTakes(const InputEvent& event, KeyIntercept& intercept) {
  const auto* key = std::get_if<KeyEvent>(&event);
  return key != nullptr && intercept.intercept(*key);
}

}  // namespace

bool KeyBacklog::take(const InputEvent& event, KeyIntercept& intercept) {
  // The intercept runs before the capacity check, so a break still acts when the backlog is full.
  if (interceptTakes(event, intercept)) return true;
  if (held_.size() == kCapacity) return false;
  held_.push_back(event);
  return true;
}

void KeyBacklog::release(KeySink& keys) {
  while (!held_.empty()) {
    const InputEvent& next = held_.front();
    if (const auto* key = std::get_if<KeyEvent>(&next)) {
      // A refused key stays at the front for the next call.
      if (!keys.enqueue(key->stroke)) return;
    } else {
      keys.pressed(std::get<GridPress>(next));
    }
    held_.pop_front();
  }
}

void KeyBacklog::clear() {
  held_.clear();
  held_.shrink_to_fit();
}

}  // namespace rivuk
