#pragma once
// The waits that end every screen: one for any key without a limit (the title screen), and
// one that also gives up once its counter of polls equals the idle limit.

#include <cstdint>

#include "guide/guide_state.h"

namespace rivuk {

enum class WaitOutcome { KeyPressed, IdleExpired };

// Polls until any key comes; the key is in lastKey.
void waitForKey(Console& console, GuideState& state);

// Polls until a key comes or `counter` (menuIdleCount or infoIdleCount, starting at 0 and
// growing by 1 a poll in single precision) equals idleLimit. The limit is tested before the
// key, so a key on the poll that reaches the limit is dropped.
WaitOutcome waitForKeyOrIdle(Console& console, GuideState& state, float& counter);

// The highest count an idle counter reaches: 2^24 + 1 rounds back to 2^24 in single
// precision, so the counter goes no further.
inline constexpr float kLargestIdleCount = 16777216.0f;

// How many more polls a counted wait whose counter stands at `counter` takes at most when no
// key comes: up to the poll where the counter equals the limit, which only a whole limit from
// 1 to 2^24 ever does; kUnboundedPolls for any other limit.
std::uint64_t pollsUntilLimit(float counter, float idleLimit);

}  // namespace rivuk
