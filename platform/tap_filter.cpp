/*
 * Filters out quick repeat taps by remembering the previous one.
 */
#include "platform/tap_filter.h"

#include <cmath>

namespace rivuk {

bool TapFilter::counts(double x, double y, double reach, Clock::time_point at) {
  const bool again = last_ && at >= last_->at && at - last_->at <= kWithin &&
                     std::hypot(x - last_->x, y - last_->y) <= reach;
  // Taps at 0, 200 and 400 ms on one spot count once.
  last_ = Tap{x, y, at};
  return !again;
}

}  // namespace rivuk
