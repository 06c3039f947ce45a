#pragma once
// A span of time as the timespec that ppoll, pselect and nanosleep take; a span already over
// is zero.

#include <time.h>

#include <chrono>

namespace rivuk {

inline timespec toTimespec(std::chrono::nanoseconds span) {
  if (span.count() < 0) span = {};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

}  // namespace rivuk
