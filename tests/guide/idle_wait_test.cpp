/*
 * Runs the idle wait against a headless platform whose script fixes the poll at which each key
 * arrives and how many polls the host allows. A console on that platform feeds the wait, which
 * leaves its results in a GuideState: the key in lastKey and the polls counted in a caller-chosen
 * float field. Expiry depends on that counter becoming exactly equal to idleLimit, so much of the
 * arithmetic here concerns values a float counting by one can or cannot reach. A wait that gets
 * neither key nor limit ends with a ProgramEnding exception.
 */
#include "guide/idle_wait.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/headless/headless_platform.h"

namespace rivuk {
namespace {

constexpr KeyEvent kDigitKey{{'3', 4}};

struct WaitCase {
  float limit;
  std::uint64_t keyPoll;  // 0: no key
  WaitOutcome outcome;
  std::uint64_t polls;
};

TEST(IdleWait, CountsPollsAgainstTheLimit) {
  const std::uint64_t none = 0;
  // Zero, negative and fractional limits never equal a counter that runs 1, 2, 3, and 20000000
  // lies beyond where a float can count by one, so those rows end only with the key on poll 3000.
  const WaitCase cases[] = {
      {5, none, WaitOutcome::IdleExpired, 5},
      {5, 5, WaitOutcome::IdleExpired, 5},  // the key on the limit's poll is dropped
      {5, 4, WaitOutcome::KeyPressed, 4},
      {5, 1, WaitOutcome::KeyPressed, 1},
      {1, 1, WaitOutcome::IdleExpired, 1},
      {1, none, WaitOutcome::IdleExpired, 1},
      {0, 3000, WaitOutcome::KeyPressed, 3000},
      {-3, 3000, WaitOutcome::KeyPressed, 3000},
      {2.5f, 3000, WaitOutcome::KeyPressed, 3000},
      {20000000, 3000, WaitOutcome::KeyPressed, 3000},
  };
  for (const bool onePollAtATime : {false, true}) {
    for (const WaitCase& c : cases) {
      std::vector<ScriptedKey> script;
      if (c.keyPoll) script.push_back({c.keyPoll, kDigitKey});
      // The 5000 polls outlast the latest key at 3000, so the host never ends a wait before its
      // expected outcome.
      HeadlessPlatform platform(script, 5000);
      platform.setOnePollAtATime(onePollAtATime);
      Console console(platform);
      GuideState state;
      state.idleLimit = c.limit;
      // A stale count of 99 shows that the wait restarts the counter itself; carried over, it
      // would already be past a limit of 5.
      state.menuIdleCount = 99;
      EXPECT_EQ(waitForKeyOrIdle(console, state, state.menuIdleCount), c.outcome)
          << "limit " << c.limit << ", key at " << c.keyPoll;
      EXPECT_EQ(platform.polls(), c.polls) << "limit " << c.limit;
      EXPECT_EQ(state.menuIdleCount, static_cast<float>(c.polls));
      // A key on the limit's poll does not change the outcome but is still stored: with limit 5
      // and the key on poll 5 the wait expires and lastKey is not empty.
      EXPECT_EQ(state.lastKey.empty(),
                c.outcome == WaitOutcome::IdleExpired && c.keyPoll != c.polls);
    }
  }
}

TEST(IdleWait, PollsUntilTheLimitAreKnownWhenTheWaitStarts) {
  const std::uint64_t never = kUnboundedPolls;
  // The answer is the limit minus the counter when counting by one lands on the limit, as 5 - 3 =
  // 2. A counter already past it, such as 6 against 5, never meets it.
  const struct {
    float counter, limit;
    std::uint64_t polls;
  } cases[] = {
      {0, 1, 1},
      {0, 5, 5},
      {3, 5, 2},
      {4, 5, 1},
      {0, 16777216.0f, 16777216},
      {16777215.0f, 16777216.0f, 1},
      {0, 0, never},
      {0, -3, never},
      {0, 2.5f, never},
      {0, 20000000.0f, never},
      {0, 16777218.0f, never},
      {6, 5, never},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pollsUntilLimit(c.counter, c.limit), c.polls)
        << "counter " << c.counter << ", limit " << c.limit;
  }
}

TEST(IdleWait, TheEndOfTheHostEndsTheWait) {
  HeadlessPlatform platform({}, 7);
  Console console(platform);
  GuideState state;
  try {
    waitForKey(console, state);
    // Reached only if waitForKey returns, which it must not do without a key.
    FAIL() << "the wait outlived its host";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.kind, ProgramEnding::Kind::HostEnded);
    EXPECT_EQ(ending.exitStatus(), 0);
  }
  EXPECT_EQ(platform.polls(), 7u);
}

TEST(IdleWait, TheCounterStopsAtTwoToThe24th) {
  float counter = 16777216.0f;
  // A float has no value for 2^24 + 1; the sum rounds back to 2^24, so the counter stays there.
  counter = counter + 1.0f;
  EXPECT_EQ(counter, 16777216.0f);

  // A limit of exactly 2^24 is reached; 2^24 + 2 never is.
  for (const float limit : {16777216.0f, 16777218.0f}) {
    // The key comes 84 polls after 2^24, late enough for the lower limit to expire first and for
    // the counter to stand still under the higher one.
    const std::uint64_t keyPoll = 16777300;
    HeadlessPlatform platform({{keyPoll, kDigitKey}}, keyPoll);
    Console console(platform);
    GuideState state;
    state.idleLimit = limit;
    const WaitOutcome outcome = waitForKeyOrIdle(console, state, state.infoIdleCount);
    if (limit == 16777216.0f) {
      EXPECT_EQ(outcome, WaitOutcome::IdleExpired);
      EXPECT_EQ(platform.polls(), 16777216u);
    } else {
      EXPECT_EQ(outcome, WaitOutcome::KeyPressed);
      EXPECT_EQ(state.infoIdleCount, 16777216.0f);
    }
  }
}

TEST(IdleWait, KeysTypedBeforeTheWaitAreDeliveredFirst) {
  HeadlessPlatform platform({}, 10);
  Console console(platform);
  console.keyboard().keyPressed(KeyEvent{{'7', 8}});
  console.keyboard().keyPressed(KeyEvent{{13, 28}});
  GuideState state;
  // With a finite limit, keys left undelivered would show up as an expiry instead of a hang.
  state.idleLimit = 5;
  ASSERT_EQ(waitForKeyOrIdle(console, state, state.menuIdleCount), WaitOutcome::KeyPressed);
  EXPECT_EQ(state.lastKey, KeyText::character('7'));
  ASSERT_EQ(waitForKeyOrIdle(console, state, state.menuIdleCount), WaitOutcome::KeyPressed);
  EXPECT_EQ(state.lastKey, KeyText::character(13));
}

TEST(IdleWait, WaitForKeyTakesAnyDeliveredKeyAndNoLimit) {
  HeadlessPlatform platform({{2, KeyEvent{{0, 14}}},     // not delivered: the wait goes on
                             {70000, KeyEvent{{224, 72}}}},
                            70000);
  Console console(platform);
  GuideState state;
  // A limit of 1 would expire on the first poll if waitForKey consulted it.
  state.idleLimit = 1;
  waitForKey(console, state);
  EXPECT_EQ(state.lastKey, KeyText::extended(72));
  EXPECT_EQ(platform.polls(), 70000u);
}

// Polls that the display let pass as one turn and that can find no key pass as one step of
// the guide, however many there are: a wait of a trillion polls ends as quickly as one of
// ten, with the same key and the same counter as polling them one by one would give.
TEST(IdleWait, AKeyAfterTrillionsOfEmptyPollsIsAnsweredInOneStep) {
  constexpr std::uint64_t kFar = 9'000'000'000'000;
  const KeyEvent up{{224, 72}};
  {
    HeadlessPlatform platform({{kFar, up}}, kFar);
    Console console(platform);
    GuideState state;
    waitForKey(console, state);
    EXPECT_EQ(state.lastKey, KeyText::extended(72));
    EXPECT_EQ(platform.polls(), kFar);
  }
  for (const float never : {0.0f, -3.0f, 2.5f, 20000000.0f}) {
    HeadlessPlatform platform({{kFar, up}}, kFar);
    Console console(platform);
    GuideState state;
    state.idleLimit = never;
    EXPECT_EQ(waitForKeyOrIdle(console, state, state.menuIdleCount), WaitOutcome::KeyPressed);
    EXPECT_EQ(state.lastKey, KeyText::extended(72));
    EXPECT_EQ(platform.polls(), kFar);
    EXPECT_EQ(state.menuIdleCount, 16777216.0f) << never;  // where counting by one stops
  }
  // Short of 2^24 the counter is exact.
  HeadlessPlatform platform({{5'000'000, up}}, 5'000'000);
  Console console(platform);
  GuideState state;
  EXPECT_EQ(waitForKeyOrIdle(console, state, state.menuIdleCount), WaitOutcome::KeyPressed);
  EXPECT_EQ(state.menuIdleCount, 5'000'000.0f);
}

TEST(IdleWait, ABreakStopsTheWaitAtTheNextPoll) {
  // The break comes on poll 3 of 10, so the poll count tells it apart from the host running out,
  // which throws the same type.
  HeadlessPlatform platform({{3, KeyEvent{{0, kScanScrollLock}, true, false}}}, 10);
  Console console(platform);
  GuideState state;
  EXPECT_THROW(waitForKey(console, state), ProgramEnding);
  EXPECT_EQ(platform.polls(), 3u);
}

}  // namespace
}  // namespace rivuk
