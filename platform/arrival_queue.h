#pragma once
// The keys and presses a back-end has read and the guide has not taken yet, each stamped with
// when it arrived, and taken in the order they arrived. A back-end whose host reports keys
// and presses through different channels (a keyboard and a pointer read apart) puts each in
// with its own stamp, and the queue merges them: an input stamped earlier than some already
// waiting goes in front of those, behind every one stamped at or before it, so nothing
// overtakes what came first and inputs of the same moment keep the order they were put in.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/keystroke.h"

namespace rivuk {

class ArrivalQueue {
 public:
  using Clock = std::chrono::steady_clock;

  // Puts `event` in, in its place by `arrival`.
  void push(const InputEvent& event, Clock::time_point arrival);
  // Puts everything of `other` in, each in its place by its stamp; `other` is left empty.
  void merge(ArrivalQueue& other);

  // When the input that waits longest arrived; nullopt when none waits.
  std::optional<Clock::time_point> oldestArrival() const;
  // Hands `out` the inputs that arrived by `by`, oldest first, at most `most` of them; the
  // others stay waiting.
  template <typename Out>
  void takeArrivedBy(Clock::time_point by, std::size_t most, Out&& out) {
    for (; most > 0 && !waiting_.empty() && waiting_.front().arrival <= by; --most) {
      out(waiting_.front().event);
      waiting_.pop_front();
    }
  }

  std::size_t size() const { return waiting_.size(); }
  bool empty() const { return waiting_.empty(); }
  void clear() { waiting_.clear(); }

 private:
  struct Arrived {
    InputEvent event;
    Clock::time_point arrival;
  };
  std::deque<Arrived> waiting_;
};

}  // namespace rivuk
