// The headless display lets every empty poll up to the next key, or up to a wait's limit,
// pass in one turn, as the sleeping displays do; polling one slot at a time must give the
// same guide: the same screens in the same order, the same counters, the same display, at
// the same poll.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/guide/screen_run.h"

namespace rivuk {
namespace {

constexpr std::uint64_t kNoKey = 0;

struct PacingCase {
  float limit;
  std::uint64_t keyPoll;  // the poll of the species menu's first wait that brings "7"
  std::uint64_t tail;     // polls without a key after it
};

std::string describe(const PacingCase& c) {
  return "limit " + std::to_string(c.limit) + ", key at poll " +
         (c.keyPoll == kNoKey ? std::string("none") : std::to_string(c.keyPoll));
}

// The title stand-in takes "space" on poll 1; the species menu's wait begins with poll 2.
std::string keysFor(const PacingCase& c) {
  if (c.keyPoll == kNoKey) return "space";
  if (c.keyPoll == 1) return "space 7";
  return "space wait:" + std::to_string(c.keyPoll - 1) + " 7";
}

void expectSameBothWays(const PacingCase& c) {
  SCOPED_TRACE(describe(c));
  const std::string keys = keysFor(c);
  const test::GuideRun fast = test::runGuide(keys, c.limit, c.tail, false);
  const test::GuideRun slow = test::runGuide(keys, c.limit, c.tail, true);
  EXPECT_EQ(fast.ending, slow.ending);
  EXPECT_EQ(fast.trace(), slow.trace());
  EXPECT_EQ(fast.polls, slow.polls);
  EXPECT_EQ(fast.state.menuIdleCount, slow.state.menuIdleCount);
  EXPECT_EQ(fast.state.lastKey, slow.state.lastKey);
  EXPECT_EQ(fast.state.digitBuffer, slow.state.digitBuffer);
  ASSERT_EQ(fast.snapshots.size(), slow.snapshots.size());
  for (std::size_t i = 0; i < fast.snapshots.size(); ++i) {
    EXPECT_EQ(test::differences(fast.snapshots[i].cells, slow.snapshots[i].cells), "") << i;
  }
  EXPECT_EQ(test::differences(fast.finalCells, slow.finalCells), "");
  EXPECT_EQ(fast.finalMode, slow.finalMode);
}

TEST(Pacing, WholeLimitsWithAKeyJustBeforeOnAndAfterTheLimitsPoll) {
  for (const float limit : {1.0f, 2.0f, 5.0f, 1500.0f, 16777216.0f}) {
    const auto l = static_cast<std::uint64_t>(limit);
    // Enough polls after the key for the next wait to run out too, but for the largest limit.
    const std::uint64_t tail = l < 10000 ? 2 * l + 3 : 3;
    for (const std::uint64_t keyPoll : {l - 1, l, l + 1}) {
      if (keyPoll == 0) continue;
      expectSameBothWays({limit, keyPoll, tail});
    }
  }
}

TEST(Pacing, LimitsThatNeverExpire) {
  for (const float limit : {0.0f, -3.0f, 2.5f, 20000000.0f}) {
    for (const std::uint64_t keyPoll : {std::uint64_t{1}, std::uint64_t{100000}, kNoKey}) {
      expectSameBothWays({limit, keyPoll, keyPoll == kNoKey ? 200000u : 1000u});
    }
  }
}

// A break acts at the poll that brings it, not at the first of the empty polls before it.
TEST(Pacing, ABreakEndsTheWaitAtItsOwnPoll) {
  for (const auto& [limit, keyPoll] :
       {std::pair{0.0f, 100000}, std::pair{1500.0f, 1499}, std::pair{20000000.0f, 3}}) {
    const std::string keys = "space wait:" + std::to_string(keyPoll - 1) + " ctrl+break";
    for (const bool onePollAtATime : {false, true}) {
      const test::GuideRun run = test::runGuide(keys, limit, 10, onePollAtATime);
      EXPECT_EQ(run.ending, ProgramEnding::Kind::Break) << keys;
      EXPECT_EQ(run.polls, 1u + static_cast<std::uint64_t>(keyPoll)) << keys;
      EXPECT_EQ(run.state.menuIdleCount, static_cast<float>(keyPoll - 1))
          << keys << (onePollAtATime ? ", one poll at a time" : ", polls at once");
    }
  }
}

// The outcome the rule gives, for the record: both pacings also agree with it.
TEST(Pacing, TheSpeciesMenuReturnsOnTheLimitsPollWhateverItBrings) {
  for (const bool onePollAtATime : {false, true}) {
    // Limit 5, "7" on the fourth poll: kept, and five more polls run the menu out.
    const test::GuideRun early = test::runGuide("space wait:3 7", 5, 5, onePollAtATime);
    EXPECT_EQ(early.trace(), "species:idle");
    EXPECT_EQ(early.polls, 1u + 4u + 5u);
    // "7" on the fifth poll is dropped: the menu runs out at that poll.
    const test::GuideRun onLimit = test::runGuide("space wait:4 7", 5, 0, onePollAtATime);
    EXPECT_EQ(onLimit.trace(), "species:idle");
    EXPECT_EQ(onLimit.polls, 1u + 5u);
    EXPECT_TRUE(onLimit.state.digitBuffer.empty());
  }
}

}  // namespace
}  // namespace rivuk
