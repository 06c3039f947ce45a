#include "platform/arrival_queue.h"

#include <iterator>

namespace rivuk {

void ArrivalQueue::push(const InputEvent& event, Clock::time_point arrival) {
  // Inputs mostly come in order: the place is found from the back.
  auto place = waiting_.end();
  while (place != waiting_.begin() && std::prev(place)->arrival > arrival) --place;
  waiting_.insert(place, Arrived{event, arrival});
}

void ArrivalQueue::merge(ArrivalQueue& other) {
  for (const Arrived& arrived : other.waiting_) push(arrived.event, arrived.arrival);
  other.waiting_.clear();
}

std::optional<ArrivalQueue::Clock::time_point> ArrivalQueue::oldestArrival() const {
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front().arrival;
}

}  // namespace rivuk
