/*
 * Checks the rule that turns news of interrupts, termination and hang-up into the way a run ends.
 * next() is checked for one piece of news at a time against a full table, afterNews() for several
 * pieces seen together, and signalOf() for the signal that belongs to the resulting state. A first
 * interrupt can still be followed by a different ending, while the three endings without the
 * prompt are final.
 */
#include "platform/ending_rule.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace rivuk {
namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new one. The "?" is reached only by a value that matches no case.
std::string nameOf(Ending state) {
  switch (state) {
    case Ending::None: return "None";
    case Ending::Break: return "Break";
    case Ending::Interrupted: return "Interrupted";
    case Ending::Terminated: return "Terminated";
    case Ending::HungUp: return "HungUp";
  }
  return "?";
}

std::string nameOf(EndingNews news) {
  switch (news) {
    case EndingNews::Interrupt: return "Interrupt";
    case EndingNews::Terminate: return "Terminate";
    case EndingNews::HangUp: return "HangUp";
    case EndingNews::Continue: return "Continue";
  }
  return "?";
}

TEST(EndingRule, OneInterruptIsTheBreakAndASecondEndsWithoutThePrompt) {
  Ending state = next(Ending::None, EndingNews::Interrupt);
  EXPECT_EQ(state, Ending::Break);
  EXPECT_FALSE(endsWithoutPrompt(state));
  state = next(state, EndingNews::Interrupt);
  EXPECT_EQ(state, Ending::Interrupted);
  EXPECT_TRUE(endsWithoutPrompt(state));
}

// The rows of kNext follow kStates and its columns follow kNews, so the three must be changed
// together. A new state or piece of news also needs the array sizes and loop bounds raised, or it
// goes untested.
TEST(EndingRule, EveryStateAndEveryNews) {
  constexpr Ending kStates[] = {Ending::None, Ending::Break, Ending::Interrupted,
                                Ending::Terminated, Ending::HungUp};
  constexpr EndingNews kNews[] = {EndingNews::Interrupt, EndingNews::Terminate, EndingNews::HangUp,
                                  EndingNews::Continue};
  // The expected state, by state (rows) and news (columns, in the order of kNews).
  constexpr Ending kNext[5][4] = {
      // Interrupt            Terminate           HangUp              Continue
      {Ending::Break, Ending::Terminated, Ending::HungUp, Ending::None},
      {Ending::Interrupted, Ending::Terminated, Ending::HungUp, Ending::Break},
      {Ending::Interrupted, Ending::Interrupted, Ending::Interrupted, Ending::Interrupted},
      {Ending::Terminated, Ending::Terminated, Ending::Terminated, Ending::Terminated},
      {Ending::HungUp, Ending::HungUp, Ending::HungUp, Ending::HungUp},
  };
  for (int s = 0; s < 5; ++s) {
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(nameOf(next(kStates[s], kNews[n])), nameOf(kNext[s][n]))
          << nameOf(kStates[s]) << " + " << nameOf(kNews[n]);
    }
  }
}

TEST(EndingRule, NewsSeenTogetherFoldsTheHangUpFirstThenTheTerminationThenTheInterrupts) {
  struct Case {
    Ending from;
    EndingNewsSeen news;
    Ending expected;
  };
  const Case cases[] = {
      {Ending::None, {}, Ending::None},
      {Ending::None, {1, false, false}, Ending::Break},
      {Ending::None, {2, false, false}, Ending::Interrupted},
      {Ending::None, {5, false, false}, Ending::Interrupted},
      {Ending::Break, {1, false, false}, Ending::Interrupted},
      {Ending::None, {1, true, false}, Ending::Terminated},
      {Ending::None, {2, true, true}, Ending::HungUp},
      {Ending::Break, {0, true, false}, Ending::Terminated},
      {Ending::Terminated, {0, false, true}, Ending::Terminated},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameOf(afterNews(c.from, c.news)), nameOf(c.expected))
        << nameOf(c.from) << " + " << c.news.interrupts << " interrupts, terminated "
        << c.news.terminated << ", hung up " << c.news.hungUp;
  }
}

TEST(EndingRule, OnlyTheEndingsWithoutThePromptNameTheSignalTheRunExitsWith) {
  // Zero stands for no signal. Break gets it as well, in step with endsWithoutPrompt() being false
  // for that state.
  EXPECT_EQ(signalOf(Ending::None), 0);
  EXPECT_EQ(signalOf(Ending::Break), 0);
  EXPECT_EQ(signalOf(Ending::Interrupted), SIGINT);
  EXPECT_EQ(signalOf(Ending::Terminated), SIGTERM);
  EXPECT_EQ(signalOf(Ending::HungUp), SIGHUP);
}

}  // namespace
}  // namespace rivuk
