/*
 * Holds input in one deque whose first unseen_ entries have yet to pass the intercept. Events
 * enter through take, or through holdUnseen while there is no intercept; intercept must then run
 * before release hands anything on.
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
  // The intercept comes before the capacity check, so a break acts even when the backlog is full.
  if (interceptTakes(event, intercept)) return true;
  if (held_.size() == kCapacity) return false;
  held_.push_back(event);
  return true;
}

bool KeyBacklog::holdUnseen(const InputEvent& event) {
  // Only before anything seen is held, so that the unseen stay the oldest.
  if (held_.size() == kCapacity || held_.size() != unseen_) return false;
  held_.push_back(event);
  ++unseen_;
  return true;
}

void KeyBacklog::intercept(KeyIntercept& intercept) {
  if (unseen_ == 0) return;
  std::deque<InputEvent> passed;
  for (; unseen_ > 0; --unseen_) {
    if (!interceptTakes(held_.front(), intercept)) passed.push_back(held_.front());
    held_.pop_front();
  }
  // What passed goes back in front of the events seen earlier: with A and B unseen before C,
  // taking A leaves B, C.
  held_.insert(held_.begin(), passed.begin(), passed.end());
}

void KeyBacklog::release(KeySink& keys) {
  // What the intercept has not seen yet waits for it.
  while (unseen_ == 0 && !held_.empty()) {
    const InputEvent& next = held_.front();
    if (const auto* key = std::get_if<KeyEvent>(&next)) {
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
  unseen_ = 0;
}

}  // namespace rivuk
