#include "platform/poll_sleeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rivuk {
namespace {

using Clock = PollSleeper::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point kStart{seconds(1000)};

// A window on a made-up clock: what happens to it, and when, is scripted; the sleeper's sleeps
// move the clock on to the next thing that happens or to the time asked for.
class ScriptedWindow final : public PollSleeper::Host {
 public:
  enum class What { Key, Signal, Close, Continue };
  struct Happening {
    Clock::duration at;  // after kStart
    What what = What::Key;
    std::uint8_t character = 0;
  };

  explicit ScriptedWindow(std::vector<Happening> script) : script_(std::move(script)) {
    std::stable_sort(script_.begin(), script_.end(),
                     [](const Happening& a, const Happening& b) { return a.at < b.at; });
  }

  // The guide's thread was busy (drawing, reading a file) until `until`.
  void busyUntil(Clock::time_point until) { now_ = std::max(now_, until); }
  // Every sleep that times out wakes this much late (a loaded machine, a suspended process).
  void oversleepBy(Clock::duration late) { oversleep_ = late; }
  // The process is stopped from `from` to `to` (after kStart), and continued then. A sleep
  // whose time came while it was stopped ends at `to`, woken by the continuation, or, where
  // `timesOut`, as timed out with the continuation's news to be found afterwards.
  void stopped(Clock::duration from, Clock::duration to, bool timesOut = false) {
    frozenFrom_ = kStart + from;
    frozenTo_ = kStart + to;
    frozenTimesOut_ = timesOut;
    addHappening({to, What::Continue});
  }
  // The host's own wake-ups, after kStart; each that makes a key makes it then.
  void ownWakes(std::vector<std::pair<Clock::duration, std::optional<std::uint8_t>>> wakes) {
    for (const auto& [at, key] : wakes) ownWakes_.emplace_back(kStart + at, key);
  }
  int ownWakesTaken() const { return ownWakesTaken_; }

  int sleeps() const { return sleeps_; }
  bool sleptWithoutLimit() const { return sleptWithoutLimit_; }
  Clock::time_point time() const { return now_; }

  Clock::time_point now() const override {
    happen();
    return now_;
  }
  bool sleepUntil(Clock::time_point until) override {
    happen();
    if (std::exchange(news_, false)) return true;  // news before the sleep ends it at once
    ++sleeps_;
    if (until == Clock::time_point::max()) sleptWithoutLimit_ = true;
    Clock::time_point woken = until == Clock::time_point::max() ? until : until + oversleep_;
    if (woken >= frozenFrom_ && woken < frozenTo_) {  // asleep when stopped
      woken = frozenTo_;
      if (frozenTimesOut_) {
        now_ = woken;
        happen();
        news_ = false;
        return false;
      }
    }
    if (next_ < script_.size() && kStart + script_[next_].at <= woken) {
      now_ = std::max(now_, kStart + script_[next_].at);
      happen();
      news_ = false;
      return true;
    }
    if (until == Clock::time_point::max()) {
      ADD_FAILURE() << "an endless sleep with nothing left to wake it";
      closed_ = true;
      return true;
    }
    now_ = std::max(now_, woken);
    return false;
  }
  std::optional<Clock::time_point> oldestKeyArrival() const override {
    happen();
    if (waiting_.empty()) return std::nullopt;
    return waiting_.front().second;
  }
  void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& keys) override {
    happen();
    while (!waiting_.empty() && waiting_.front().second <= by) {
      keys.intercept(waiting_.front().first);
      waiting_.erase(waiting_.begin());
    }
  }
  bool closed() const override {
    happen();
    return closed_;
  }
  bool takeContinued() override {
    happen();
    return std::exchange(continued_, false);
  }
  Clock::time_point nextOwnWake() const override {
    return ownWakes_.empty() ? Clock::time_point::max() : ownWakes_.front().first;
  }
  void ownWakeDue(Clock::time_point now) override {
    EXPECT_GE(now, nextOwnWake());
    if (const auto key = ownWakes_.front().second) waiting_.emplace_back(KeyEvent{{*key, 0}}, now);
    ownWakes_.erase(ownWakes_.begin());
    ++ownWakesTaken_;
  }

 private:
  void addHappening(const Happening& h) {
    script_.push_back(h);
    std::stable_sort(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                     [](const Happening& a, const Happening& b) { return a.at < b.at; });
  }

  // Whatever the script holds up to now has happened.
  void happen() const {
    while (next_ < script_.size() && kStart + script_[next_].at <= now_) {
      const Happening& h = script_[next_++];
      news_ = true;
      switch (h.what) {
        case What::Key: waiting_.emplace_back(KeyEvent{{h.character, 0}}, kStart + h.at); break;
        case What::Signal: break;
        case What::Close: closed_ = true; break;
        case What::Continue: continued_ = true; break;
      }
    }
  }

  std::vector<Happening> script_;
  mutable std::size_t next_ = 0;
  mutable std::vector<std::pair<KeyEvent, Clock::time_point>> waiting_;
  mutable bool news_ = false;
  mutable bool closed_ = false;
  mutable bool continued_ = false;
  Clock::time_point now_ = kStart;
  Clock::duration oversleep_{};
  Clock::time_point frozenFrom_ = Clock::time_point::max();
  Clock::time_point frozenTo_ = Clock::time_point::max();
  bool frozenTimesOut_ = false;
  std::vector<std::pair<Clock::time_point, std::optional<std::uint8_t>>> ownWakes_;
  int ownWakesTaken_ = 0;
  int sleeps_ = 0;
  bool sleptWithoutLimit_ = false;
};

// The keys a poll took, as the intercept sees them.
struct Keys final : KeyIntercept {
  bool intercept(const KeyEvent& event) override {
    typed.push_back(event.stroke.character);
    return false;
  }
  std::vector<std::uint8_t> typed;
};

using What = ScriptedWindow::What;

// A counted wait as the guide makes it: polls until one delivers a key or `limit` have
// passed, asking for all that are left at once or for one at a time. The polls it let pass,
// and the keys the last of them delivered.
struct WaitEnd {
  std::uint64_t polls = 0;
  std::vector<std::uint8_t> keys;
  bool operator==(const WaitEnd&) const = default;
};

WaitEnd countedWait(PollSleeper& sleeper, ScriptedWindow& window, std::uint64_t limit,
                    bool oneAtATime) {
  WaitEnd end;
  Keys keys;
  while (end.polls < limit && keys.typed.empty()) {
    const PollResult turn = sleeper.poll(window, keys, oneAtATime ? 1 : limit - end.polls);
    if (turn.hostEnded) break;
    EXPECT_GE(turn.polls, 1u);
    end.polls += turn.polls;
  }
  end.keys = keys.typed;
  return end;
}

TEST(PollSleeper, AKeyComesWithTheFirstSlotAtOrAfterItsArrivalAsPollingEachSlotWouldGiveIt) {
  // A key in the period before slot s: delivered by slot s, or not at all when the wait's
  // last slot comes first.
  for (const std::uint64_t limit : {1u, 2u, 5u, 1500u}) {
    for (const std::uint64_t keySlot : {limit - 1, limit, limit + 1}) {
      if (keySlot == 0) continue;
      const auto arrival = milliseconds(keySlot) - microseconds(300);
      WaitEnd seen[2];
      for (const bool oneAtATime : {false, true}) {
        ScriptedWindow window({{arrival, What::Key, 'k'}});
        PollSleeper sleeper(kStart);
        seen[oneAtATime] = countedWait(sleeper, window, limit, oneAtATime);
        if (!oneAtATime) {
          // Woken by the key, which its slot takes at once, or by the last slot.
          EXPECT_EQ(window.sleeps(), 1) << limit << " " << keySlot;
        }
      }
      const WaitEnd expected = keySlot <= limit ? WaitEnd{keySlot, {'k'}} : WaitEnd{limit, {}};
      EXPECT_EQ(seen[false], expected) << "limit " << limit << ", key at slot " << keySlot;
      EXPECT_EQ(seen[true], expected) << "limit " << limit << ", key at slot " << keySlot;
    }
  }
}

TEST(PollSleeper, AKeyOnTheDotOfASlotIsReadByThatSlotAndKeysWithinOnePeriodByTheNextOnes) {
  // A guide that polls as the console does (one key a poll; one poll at a time while keys wait
  // in its queue) reads each key at the slot that polling every slot would read it at.
  ScriptedWindow window({{milliseconds(7), What::Key, 'a'},
                         {milliseconds(7) + microseconds(1), What::Key, 'b'},
                         {milliseconds(7) + microseconds(900), What::Key, 'c'},
                         {milliseconds(8) + microseconds(1), What::Key, 'd'}});
  PollSleeper sleeper(kStart);
  Keys keys;
  std::size_t readKeys = 0;
  std::uint64_t slot = 0;
  std::vector<std::pair<std::uint64_t, std::uint8_t>> read;
  while (read.size() < 4) {
    const bool waiting = readKeys < keys.typed.size();
    const PollResult turn = sleeper.poll(window, keys, waiting ? 1 : kUnboundedPolls);
    ASSERT_FALSE(turn.hostEnded);
    slot += turn.polls;
    if (readKeys < keys.typed.size()) read.emplace_back(slot, keys.typed[readKeys++]);
  }
  const std::vector<std::pair<std::uint64_t, std::uint8_t>> expected = {
      {7, 'a'}, {8, 'b'}, {9, 'c'}, {10, 'd'}};
  EXPECT_EQ(read, expected);
}

TEST(PollSleeper, IdleItSleepsWithoutATimeLimitOrOnceUntilTheLastSlotIsDue) {
  {
    ScriptedWindow window({{seconds(3600), What::Key, 'k'}});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, kUnboundedPolls).polls, 3'600'000u);
    EXPECT_TRUE(window.sleptWithoutLimit());
    EXPECT_EQ(window.sleeps(), 1);  // the key came on the dot of its slot
  }
  {
    ScriptedWindow window({});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, 60000).polls, 60000u);
    EXPECT_EQ(window.sleeps(), 1);
    EXPECT_EQ(window.time(), kStart + seconds(60));
  }
}

TEST(PollSleeper, ASignalEndsTheTurnWithTheSlotDueAfterItEvenOneThatCameBeforeTheSleep) {
  {
    ScriptedWindow window({{microseconds(5300), What::Signal}});
    PollSleeper sleeper(kStart);
    window.oversleepBy(microseconds(60));  // as every real sleep does, a little
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, kUnboundedPolls).polls, 6u);
    EXPECT_EQ(window.time(), kStart + microseconds(6060));
  }
  {
    // The signal came while the guide was busy, between its break check and the poll.
    ScriptedWindow window({{milliseconds(2), What::Signal}});
    PollSleeper sleeper(kStart);
    window.busyUntil(kStart + microseconds(2500));
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, kUnboundedPolls).polls, 3u);
    EXPECT_FALSE(window.sleptWithoutLimit());
  }
  {
    // Never more than the caller lets pass.
    ScriptedWindow window({{milliseconds(50), What::Signal}});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, 20).polls, 20u);
  }
}

TEST(PollSleeper, TheSlotsPassedWhileTheGuideWasBusyCountAndAKeyThenComesWithItsOwnSlot) {
  ScriptedWindow window({{microseconds(4200), What::Key, 'k'}});
  PollSleeper sleeper(kStart);
  window.busyUntil(kStart + milliseconds(9));
  Keys keys;
  EXPECT_EQ(sleeper.poll(window, keys, 3).polls, 3u);
  EXPECT_TRUE(keys.typed.empty());
  EXPECT_EQ(sleeper.poll(window, keys, 100).polls, 2u);  // slot 5
  EXPECT_EQ(keys.typed, std::vector<std::uint8_t>{'k'});
  EXPECT_EQ(window.sleeps(), 0);
}

TEST(PollSleeper, AWakeUpMoreThanASecondLateOrAContinuationLongAfterTheTurnBeganCountsAfresh) {
  {
    ScriptedWindow window({});
    PollSleeper sleeper(kStart);
    window.oversleepBy(milliseconds(1500));
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, 1500).polls, 1u);
    const Clock::time_point resumed = window.time();
    window.oversleepBy({});
    EXPECT_EQ(sleeper.poll(window, keys, 1499).polls, 1499u);
    EXPECT_EQ(window.time(), resumed + milliseconds(1499));
  }
  {
    // Less late than a second: every slot counts.
    ScriptedWindow window({});
    PollSleeper sleeper(kStart);
    window.oversleepBy(milliseconds(900));
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, 1500).polls, 1500u);
  }
  {
    ScriptedWindow window({{seconds(30), What::Continue}, {seconds(31), What::Key, 'k'}});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, 60000).polls, 1u);
    EXPECT_EQ(sleeper.poll(window, keys, 59999).polls, 1000u);
    EXPECT_EQ(keys.typed, std::vector<std::uint8_t>{'k'});
  }
}

TEST(PollSleeper, CountingEverySlotAHeldHostCatchesUpAsIfItHadPolledAllAlong) {
  {
    // Held for three limits and a half: three counted waits run out at once, one after the
    // other, and the fourth has the half limit behind it.
    ScriptedWindow window({});
    PollSleeper sleeper(kStart, LateWakeUps::CountEverySlot);
    window.oversleepBy(milliseconds(5250));
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{1500, {}}));
    EXPECT_EQ(window.time(), kStart + milliseconds(6750));
    window.oversleepBy({});
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{1500, {}}));
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{1500, {}}));
    EXPECT_EQ(window.time(), kStart + milliseconds(6750)) << "no sleep: the slots had passed";
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{1500, {}}));
    EXPECT_EQ(window.time(), kStart + milliseconds(6750));
    EXPECT_EQ(countedWait(sleeper, window, 1500, true), (WaitEnd{1500, {}}));
    EXPECT_EQ(window.time(), kStart + milliseconds(7500));
  }
  {
    // A key that came while the host was held is read by the slot of its arrival.
    ScriptedWindow window({{milliseconds(700), What::Key, 'k'}});
    PollSleeper sleeper(kStart, LateWakeUps::CountEverySlot);
    window.busyUntil(kStart + seconds(4));
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{700, {'k'}}));
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{1500, {}}));
    EXPECT_EQ(countedWait(sleeper, window, 1500, false), (WaitEnd{1500, {}}));
    EXPECT_EQ(window.time(), kStart + milliseconds(4000));
  }
}

TEST(PollSleeper, AClosedWindowEndsTheHostAsleepOrNot) {
  {
    ScriptedWindow window({{seconds(5), What::Close}});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_TRUE(sleeper.poll(window, keys, kUnboundedPolls).hostEnded);
    EXPECT_EQ(window.time(), kStart + seconds(5));
  }
  {
    ScriptedWindow window({{milliseconds(1), What::Key, 'k'}, {milliseconds(1), What::Close}});
    PollSleeper sleeper(kStart);
    window.busyUntil(kStart + milliseconds(2));
    Keys keys;
    EXPECT_TRUE(sleeper.poll(window, keys, 10).hostEnded);
    EXPECT_TRUE(keys.typed.empty());
  }
}

TEST(PollSleeper, AContinuationCountsAfreshWhereverTheStopLanded) {
  // A wait of 1500 slots that begins at kStart; the process is stopped and then continued.
  // However long the stop and wherever it landed, the continuation counts as one poll and the
  // slots start again from it: the polls of turns that ended before the stop count, those of
  // the turn it cut short do not, and neither does any of the stop.
  struct Case {
    const char* where;
    milliseconds from;
    milliseconds to;
    bool busy;  // the guide was drawing (not asleep in a poll) when the stop landed
    bool timesOut;  // the sleep it cut short ends as timed out, the continuation found after
    // How long after the continuation the wait runs out: asking for every slot left at once,
    // and asking for one at a time.
    milliseconds left;
    milliseconds leftOneAtATime;
  };
  const Case cases[] = {
      {"while drawing, before the sleep", milliseconds(100), milliseconds(600), true, false,
       milliseconds(1499), milliseconds(1499)},
      {"while drawing, for 2 s", milliseconds(100), milliseconds(2100), true, false,
       milliseconds(1499), milliseconds(1499)},
      {"during the sleep", milliseconds(300), milliseconds(800), false, false, milliseconds(1499),
       milliseconds(1200)},
      {"during the sleep, for 2 s", milliseconds(300), milliseconds(2300), false, false,
       milliseconds(1499), milliseconds(1200)},
      {"during the sleep, which times out", milliseconds(300), milliseconds(2300), false, true,
       milliseconds(1499), milliseconds(1200)},
      {"after the limit slot fell due", milliseconds(1500), milliseconds(2000), false, false,
       milliseconds(1499), milliseconds(0)},
      {"after the limit slot fell due, for 2 s", milliseconds(1500), milliseconds(3500), false,
       false, milliseconds(1499), milliseconds(0)},
      {"after the limit slot fell due, the sleep timing out", milliseconds(1500),
       milliseconds(2000), false, true, milliseconds(1499), milliseconds(0)},
  };
  for (const Case& c : cases) {
    for (const bool oneAtATime : {false, true}) {
      ScriptedWindow window({});
      window.stopped(c.from, c.to, c.timesOut);
      if (c.busy) window.busyUntil(kStart + c.to);
      PollSleeper sleeper(kStart);
      const WaitEnd end = countedWait(sleeper, window, 1500, oneAtATime);
      const std::string how = std::string(c.where) + (oneAtATime ? ", one poll at a time" : "");
      EXPECT_EQ(end.polls, 1500u) << how;
      EXPECT_EQ(std::chrono::duration_cast<milliseconds>(window.time() - kStart - c.to).count(),
                (oneAtATime ? c.leftOneAtATime : c.left).count())
          << how;
    }
  }
}

TEST(PollSleeper, TheHostsOwnWakeUpsComeInTheirTimeAndAKeyTheyMakeGoesWithItsSlot) {
  {
    // A blink phase at 2.5 ms, and an Escape given up as a key at 10.2 ms.
    ScriptedWindow window({});
    window.ownWakes({{microseconds(2500), std::nullopt}, {microseconds(10200), 27}});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, kUnboundedPolls).polls, 11u);
    EXPECT_EQ(keys.typed, std::vector<std::uint8_t>{27});
    EXPECT_EQ(window.ownWakesTaken(), 2);
    EXPECT_EQ(window.time(), kStart + microseconds(10200));
  }
  {
    // Own wake-ups end no turn: the wait still runs to its last slot.
    ScriptedWindow window({});
    window.ownWakes({{microseconds(2500), std::nullopt}, {milliseconds(4), std::nullopt}});
    PollSleeper sleeper(kStart);
    Keys keys;
    EXPECT_EQ(sleeper.poll(window, keys, 5).polls, 5u);
    EXPECT_EQ(window.ownWakesTaken(), 2);
    EXPECT_EQ(window.sleeps(), 3);
  }
}

}  // namespace
}  // namespace rivuk
