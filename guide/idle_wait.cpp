#include "guide/idle_wait.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "console/console.h"

namespace rivuk {

// The idle count must behave as single-precision arithmetic: it stops at 2^24 because
// 2^24 + 1 rounds back to 2^24. Refuse to build where float sums are kept wider.
static_assert(std::numeric_limits<float>::is_iec559, "single precision must be IEEE 754");
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round to float at every step");

std::uint64_t pollsUntilLimit(float counter, float idleLimit) {
  const bool reached = idleLimit >= 1.0f && idleLimit <= kLargestIdleCount &&
                       std::floor(idleLimit) == idleLimit && counter < idleLimit;
  if (!reached) return kUnboundedPolls;
  return static_cast<std::uint64_t>(idleLimit - counter);  // whole and below 2^24: exact
}

void waitForKey(Console& console, GuideState& state) {
  console.breakCheck();
  state.lastKey = {};
  for (;;) {
    console.breakCheck();
    state.lastKey = console.pollKey(kUnboundedPolls);
    console.breakCheck();
    if (!state.lastKey.empty()) return;
    console.passEmptyPolls();
  }
}

WaitOutcome waitForKeyOrIdle(Console& console, GuideState& state, float& counter) {
  console.breakCheck();
  state.lastKey = {};
  console.breakCheck();
  counter = 0;
  for (;;) {
    console.breakCheck();
    state.lastKey = console.pollKey(pollsUntilLimit(counter, state.idleLimit));
    console.breakCheck();
    counter = counter + 1.0f;
    console.breakCheck();
    if (counter == state.idleLimit) return WaitOutcome::IdleExpired;
    console.breakCheck();
    if (!state.lastKey.empty()) return WaitOutcome::KeyPressed;
    // A limit the counter never reaches: the empty polls the display let pass count at once,
    // as counting them one by one from a whole number would (up to where it stops).
    if (pollsUntilLimit(counter, state.idleLimit) == kUnboundedPolls) {
      const std::uint64_t passed = console.passEmptyPolls();
      counter = static_cast<float>(std::min<double>(
          static_cast<double>(counter) + static_cast<double>(passed), kLargestIdleCount));
    }
  }
}

}  // namespace rivuk
