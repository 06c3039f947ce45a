// The flow between the four screens, with small stand-ins for the screens that use the real
// waits on the headless console, so that keys and idle limits drive it exactly as they drive
// the guide. Each stand-in leaves a mark in a trace: T title, S species menu, C<n> category
// menu of species n, I<n>.<c> information screen of category c.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/console.h"
#include "guide/guide_state.h"
#include "guide/idle_wait.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"

namespace rivuk {
namespace {

// Plays the four screens for startGuide. The menus return their outcomes through the real wait
// functions, and every screen marks the trace on entry, so the trace lists screens in the order
// the flow opened them.
class TracingScreens final : public GuideScreens {
 public:
  TracingScreens(Console& console, float idleLimit) : console_(console), limit_(idleLimit) {}

  void runTitleScreen(GuideState& state) override {
    mark("T");
    // The reset comes first so that it cannot undo the limit under test, which has to be in place
    // before the first menu wait.
    resetGuideState(state);
    state.idleLimit = limit_;
    // This wait takes no idle count: the title stays up through any number of empty polls, as the
    // StartsOnTheTitle case checks with 100 of them.
    waitForKey(console_, state);
  }

  // Digits then Enter; the value 1-30 is a species, anything else starts a new entry.
  MenuResult runSpeciesMenu(GuideState& state) override {
    mark("S");
    for (;;) {
      // Each entry starts empty. After a rejected "31", the next "7" must read as 7 and not as
      // 317.
      state.digitBuffer.clear();
      for (;;) {
        if (waitForKeyOrIdle(console_, state, state.menuIdleCount) == WaitOutcome::IdleExpired)
          return MenuResult::idleExpired();
        if (state.lastKey.is(13)) break;
        // Keys of more than one code, and characters other than digits, are dropped without ending
        // the entry, but they still use up a wait.
        if (state.lastKey.size() == 1 && state.lastKey[0] >= '0' && state.lastKey[0] <= '9')
          state.digitBuffer += static_cast<char>(state.lastKey[0]);
      }
      // std::stoi throws on an empty string, so Enter alone counts as 0 and is rejected like a
      // typed 0.
      const int value = state.digitBuffer.empty() ? 0 : std::stoi(state.digitBuffer);
      // Stored before the range check, so a rejected value stays in the state until the next entry
      // replaces it.
      state.speciesNumber = static_cast<float>(value);
      if (value >= 1 && value <= 30) return MenuResult::chosen(value);
    }
  }

  MenuResult runCategoryMenu(GuideState& state) override {
    mark("C" + state.currentHeaderName);
    for (;;) {
      if (waitForKeyOrIdle(console_, state, state.menuIdleCount) == WaitOutcome::IdleExpired)
        return MenuResult::idleExpired();
      if (state.lastKey.size() == 1 && state.lastKey[0] >= '1' && state.lastKey[0] <= '4') {
        // Written only for a deciding key: '3' - '0' gives 3. An idle expiry leaves the earlier
        // choice in place, which the idle half of the quit test relies on.
        state.categoryChoice = static_cast<float>(state.lastKey[0] - '0');
        return MenuResult::chosen(state.lastKey[0] - '0');
      }
    }
  }

  void showInfoScreen(GuideState& state, const InfoScreen& screen) override {
    // The mark also carries the number of lines in the screen passed in, so category 2 of species
    // 7 reads "ICHANNEL BASS.2/10". The category comes from the state, which shows that the menu's
    // choice was stored before this call.
    mark("I" + state.currentHeaderName + "." + std::to_string(state.categoryChoice == 0 ? 0 :
         static_cast<int>(state.categoryChoice)) + "/" + std::to_string(screen.lines.size()));
    // The outcome is ignored because a key and an expiry both lead back to the category menu. The
    // key is used up here, so it cannot also act as a choice there.
    waitForKeyOrIdle(console_, state, state.infoIdleCount);
  }

  std::string trace;

 private:
  void mark(const std::string& m) {
    if (!trace.empty()) trace += ' ';
    trace += m;
  }
  Console& console_;
  float limit_;
};

// The state is passed to startGuide by reference, so it can still be inspected after an exception
// has ended the flow. An exitStatus of -1 means that no ProgramEnding was caught.
struct FlowRun {
  std::string trace;
  GuideState state;
  std::uint64_t polls = 0;
  int exitStatus = -1;
};

// How the headless display lets the polls pass: every empty poll up to the next key or the
// wait's limit in one turn, or one poll a turn as a display polling slot by slot does.
enum class Pacing { AtOnce, OnePollAtATime };
constexpr Pacing kPacings[] = {Pacing::AtOnce, Pacing::OnePollAtATime};

const char* nameOf(Pacing pacing) {
  return pacing == Pacing::AtOnce ? "polls at once" : "one poll at a time";
}

// Runs the flow with `keys` (key words, one a poll) and lets `tail` polls pass after them.
FlowRun runFlow(const std::string& keys, float idleLimit, std::uint64_t tail = 0,
                Pacing pacing = Pacing::AtOnce) {
  const auto script = parseKeyScript(keys);
  // endPoll - 1 is the poll of the last key: "space 7 enter" takes polls 1 to 3, and a tail of 5
  // allows five empty polls after them.
  HeadlessPlatform platform(script->keys, script->endPoll - 1 + tail);
  platform.setStandardInputIsConsole(false);
  platform.setOnePollAtATime(pacing == Pacing::OnePollAtATime);
  Console console(platform);
  TracingScreens screens(console, idleLimit);
  FlowRun run;
  try {
    startGuide(console, screens, run.state);
  } catch (const ProgramEnding& ending) {
    run.exitStatus = console.endProgram(ending);
  }
  run.trace = screens.trace;
  run.polls = platform.polls();
  return run;
}

// Header names as the stand-ins mark them.
const std::string kChannelBass = "CHANNEL BASS";

struct FlowCase {
  const char* name;
  const char* keys;
  float limit;
  std::uint64_t tail;
  std::string trace;
};

// How GoogleTest names a case in its output: by what it does, not by its bytes.
void PrintTo(const FlowCase& c, std::ostream* out) {
  *out << c.name << " (keys \"" << c.keys << "\", limit " << c.limit << ")";
}

class Flow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(Flow, MovesAsTheTransitionTableSays) {
  const FlowCase& c = GetParam();
  for (const Pacing pacing : kPacings) {
    EXPECT_EQ(runFlow(c.keys, c.limit, c.tail, pacing).trace, c.trace) << nameOf(pacing);
  }
}

// Species 7 is CHANNEL BASS. A limit of 5 expires on the fifth poll of a wait, so a tail of 15
// climbs three levels: information, category, species. With limit 1 a menu expires on its first
// poll even if a key arrives then, so the six keys alternately leave the title and the species
// menu.
INSTANTIATE_TEST_SUITE_P(
    Guide, Flow,
    ::testing::Values(
        FlowCase{"StartsOnTheTitle", "", 5, 100, "T"},
        FlowCase{"AnyKeyLeavesTheTitle", "f1", 5, 0, "T S"},
        FlowCase{"SpeciesMenuIdlesBackToTheTitle", "space", 5, 5, "T S T"},
        FlowCase{"TitleKeyIsNotADigit", "7 enter", 5, 0, "T S"},
        FlowCase{"ValidEntryRunsTheSpecies", "space 7 enter", 5, 0, "T S C" + kChannelBass},
        FlowCase{"EntryAbove30StaysOnTheMenu", "space 3 1 enter 7 enter", 5, 0,
                 "T S C" + kChannelBass},
        FlowCase{"EmptyEntryStaysOnTheMenu", "space enter 0 enter", 5, 0, "T S"},
        FlowCase{"CategoryShowsItsScreen", "space 7 enter 2", 5, 0,
                 "T S C" + kChannelBass + " I" + kChannelBass + ".2/10"},
        FlowCase{"InfoKeyIsNotAChoice", "space 7 enter 1 2", 5, 0,
                 "T S C" + kChannelBass + " I" + kChannelBass + ".1/10 C" + kChannelBass},
        FlowCase{"InfoIdlesBackToTheCategoryMenu", "space 7 enter 3", 5, 5,
                 "T S C" + kChannelBass + " I" + kChannelBass + ".3/4 C" + kChannelBass},
        FlowCase{"CategoryIdlesBackToTheSpeciesMenu", "space 7 enter", 5, 5,
                 "T S C" + kChannelBass + " S"},
        FlowCase{"EachLevelIdlesOneUp", "space 7 enter 3", 5, 15,
                 "T S C" + kChannelBass + " I" + kChannelBass + ".3/4 C" + kChannelBass +
                     " S T"},
        FlowCase{"QuitGoesToTheSpeciesMenu", "space 7 enter 4", 5, 0,
                 "T S C" + kChannelBass + " S"},
        FlowCase{"OtherCategoryKeysAreIgnored", "space 7 enter 5 0 enter up", 5, 0,
                 "T S C" + kChannelBass},
        FlowCase{"LimitOneNeverReachesTheCategoryMenu", "space 7 enter space 7 enter", 1, 0,
                 "T S T S T S T"},
        FlowCase{"FractionalLimitNeverExpires", "space", 2.5f, 20000, "T S"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Flow, QuitClearsTheSpeciesAndIdleExpiryKeepsIt) {
  for (const Pacing pacing : kPacings) {
    SCOPED_TRACE(nameOf(pacing));
    // 2 opens the information screen, x leaves it and 4 quits. The zero expected for
    // categoryChoice therefore shows that quitting cleared a choice that had been made.
    const FlowRun quit = runFlow("space 7 enter 2 x 4", 5, 0, pacing);
    EXPECT_EQ(quit.state.speciesNumber, 0);
    EXPECT_EQ(quit.state.categoryChoice, 0);
    EXPECT_EQ(quit.state.currentHeaderName, " ");

    // Same path without the 4: the five polls of the tail expire the category menu instead.
    const FlowRun idle = runFlow("space 7 enter 2 x", 5, 5, pacing);
    EXPECT_EQ(idle.state.speciesNumber, 7);
    EXPECT_EQ(idle.state.categoryChoice, 2);
    EXPECT_EQ(idle.state.currentHeaderName, kChannelBass);
  }
}

TEST(Flow, AThousandIdleReturnsLeaveNoMoreStateThanOne) {
  auto keys = [](int visits) {
    std::string k = "space";
    // wait:5 is exactly one expiry at limit 5. With a shorter wait the next 7 would still reach
    // the category menu and be ignored there.
    for (int i = 0; i < visits; ++i) k += " 7 enter wait:5";
    return k;
  };
  std::string expected = "T S";
  for (int i = 0; i < 1000; ++i) expected += " C" + kChannelBass + " S";
  for (const Pacing pacing : kPacings) {
    SCOPED_TRACE(nameOf(pacing));
    const FlowRun once = runFlow(keys(1), 5, 0, pacing);
    const FlowRun often = runFlow(keys(1000), 5, 0, pacing);
    EXPECT_EQ(often.trace, expected);
    EXPECT_EQ(often.state.digitBuffer, once.state.digitBuffer);
    EXPECT_EQ(often.state.speciesNumber, once.state.speciesNumber);
    EXPECT_EQ(often.state.currentHeaderName, once.state.currentHeaderName);
    EXPECT_EQ(often.state.menuIdleCount, once.state.menuIdleCount);
    // Equal capacity shows that the buffer did not grow over the visits, which comparing its
    // contents would miss.
    EXPECT_EQ(often.state.digitBuffer.capacity(), once.state.digitBuffer.capacity());
  }
}

TEST(Flow, BreakAtAnyPollEndsWithStatusZero) {
  for (const Pacing pacing : kPacings) {
    for (const char* keys : {"ctrl+break", "space ctrl+break", "space 7 enter ctrl+break",
                             "space 7 enter 1 ctrl+break", "space wait:3 ctrl+break",
                             "space 7 enter 1 wait:3 ctrl+break"}) {
      const FlowRun run = runFlow(keys, 5, 10, pacing);
      EXPECT_EQ(run.exitStatus, 0) << keys << ", " << nameOf(pacing);
      const auto script = parseKeyScript(keys);
      // Without this check, a break noticed late, during the ten polls of the tail, would still
      // give status 0. For "space wait:3 ctrl+break" the count must be 5: the space, three empty
      // polls and the break.
      EXPECT_EQ(run.polls, script->endPoll - 1)
          << keys << ", " << nameOf(pacing) << ": ends on the break's own poll";
    }
  }
}

}  // namespace
}  // namespace rivuk
