// Taps on the grid: what a target stands for, when the keyboard takes a press, and that a
// clear or a switch of the display leaves no target of the screen before.

#include "console/tap_targets.h"

#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/key_backlog.h"
#include "platform/pc_keys.h"

namespace rivuk {
namespace {

// Every key text the keyboard gives until its queue is empty, as "7 13".
std::string drain(Keyboard& keyboard) {
  std::string out;
  while (keyboard.waiting() != 0) {
    const KeyText key = keyboard.pollKey();
    for (int i = 0; i < key.size(); ++i) out += (out.empty() ? "" : " ") + std::to_string(key[i]);
  }
  return out;
}

TEST(TapTargets, KeysAreThoseOfTheUsKeyboard) {
  const TapKeys keys = TapKeys::typing("17", true);
  const auto strokes = keys.strokes();
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0], (Keystroke{'1', 2}));
  EXPECT_EQ(strokes[1], (Keystroke{'7', 8}));
  EXPECT_EQ(strokes[2], (Keystroke{13, 28}));
  EXPECT_EQ(anyKeyTap(), (TapKeys{{' ', 57}}));
}

TEST(TapTargets, ATextTakesItsOwnCellsOnly) {
  TapTargets taps;
  taps.add(TapArea::text(12, 2, 14), TapKeys::typing("7", true));
  taps.add(TapArea::text(12, 23, 17), TapKeys::typing("22", true));
  struct Case {
    int row;
    int column;
    const char* keys;  // "" where a tap does nothing
  };
  const Case cases[] = {
      {12, 2, "7"},   {12, 15, "7"},  {12, 1, ""},  {12, 16, ""}, {12, 22, ""},
      {12, 23, "22"}, {12, 39, "22"}, {12, 40, ""}, {11, 2, ""},  {13, 15, ""},
      {0, 2, ""},     {12, 0, ""},    {26, 2, ""},  {12, 41, ""},
  };
  for (const Case& c : cases) {
    const TapKeys* keys = taps.at(c.row, c.column);
    const std::string want = c.keys;
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    if (want.empty()) {
      EXPECT_EQ(keys, nullptr);
    } else {
      ASSERT_NE(keys, nullptr);
      EXPECT_EQ(*keys, TapKeys::typing(want, true));
    }
  }
}

TEST(TapTargets, APressQueuesItsKeysOnlyIntoAnEmptyQueue) {
  TapTargets taps;
  taps.add(TapArea::text(6, 2, 11), TapKeys::typing("30", true));
  Keyboard keyboard(&taps);

  keyboard.pressed({6, 5});
  EXPECT_EQ(drain(keyboard), "51 48 13");

  // A finger that bounces: the second press finds the first one's keys still waiting.
  keyboard.pressed({6, 5});
  keyboard.pressed({6, 5});
  EXPECT_EQ(drain(keyboard), "51 48 13");

  // A typed key waits: the press does not overtake it, nor add to it.
  keyboard.keyPressed(KeyEvent{{'1', 2}});
  keyboard.pressed({6, 5});
  EXPECT_EQ(drain(keyboard), "49");

  keyboard.pressed({7, 5});  // no target there
  EXPECT_EQ(keyboard.waiting(), 0u);

  Keyboard untouchable;  // a keyboard with no targets at all
  untouchable.pressed({6, 5});
  EXPECT_EQ(untouchable.waiting(), 0u);
}

TEST(TapTargets, APressHeldBackWaitsBehindTheKeysBeforeIt) {
  TapTargets taps;
  taps.add(TapArea::anywhere(), TapKeys::typing("7", true));
  Keyboard keyboard(&taps);
  KeyBacklog backlog;

  backlog.take(GridPress{3, 3}, keyboard);  // nothing before it: at once
  backlog.release(keyboard);
  EXPECT_EQ(drain(keyboard), "55 13");

  for (int i = 0; i < 20; ++i) backlog.take(eventFor(keyForCharacter('1')), keyboard);
  backlog.take(GridPress{3, 3}, keyboard);
  backlog.take(eventFor(keyForCharacter('2')), keyboard);
  backlog.release(keyboard);
  EXPECT_EQ(backlog.size(), 7u) << "five keys, the press and a key";
  std::string got;
  for (int i = 0; i < 30; ++i) {
    backlog.release(keyboard);
    const KeyText key = keyboard.pollKey();
    if (!key.empty()) got += static_cast<char>(key[0]);
  }
  // At its turn the keys before it still wait in the queue: the press is dropped, and the
  // key after it comes in its place.
  EXPECT_EQ(got, std::string(20, '1') + "2");
}

// A display whose first turn brings a tap and then `typed` keys at once, held back beyond
// the queue like the terminal and the window hold them.
class TapThenTyping final : public Platform {
 public:
  TapThenTyping(GridPress tap, std::string typed) : tap_(tap), typed_(std::move(typed)) {}

  PollResult poll(const DisplayState&, KeyIntercept& intercept, std::uint64_t) override {
    if (++turns_ == 1) {
      backlog_.take(tap_, intercept);
      for (const char c : typed_) {
        backlog_.take(eventFor(keyForCharacter(static_cast<std::uint8_t>(c))), intercept);
      }
    }
    return PollResult::passed(1);
  }
  void deliver(KeySink& keys) override { backlog_.release(keys); }
  void discardKeys() override { backlog_.clear(); }
  DataFiles& dataFiles() override { return files_; }
  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return true; }
  bool standardOutputIsConsole() const override { return true; }
  void writeStandardOutput(std::string_view) override {}
  void pause(const DisplayState&, std::chrono::milliseconds) override {}
  bool consoleClosed() const override { return false; }
  void restoreStartMode(const DisplayState&, std::string_view) override {}

 private:
  GridPress tap_;
  std::string typed_;
  KeyBacklog backlog_;
  int turns_ = 0;
  MemoryDataFiles files_;
};

TEST(TapTargets, TheKeysOfATapLeaveRoomForTheKeysTypedBehindIt) {
  // A tap on label 30 (three keys) and fourteen typed keys in one turn: seventeen keys for a
  // queue of fifteen. What the queue cannot take yet stays held; none is lost.
  TapThenTyping platform({20, 25}, "abcdefghijklmn");
  Console console(platform);
  console.taps().add(TapArea::text(20, 23, 17), TapKeys::typing("30", true));
  std::string got;
  for (int i = 0; i < 40; ++i) {
    const KeyText key = console.pollKey();
    if (!key.empty()) got += key.is(13) ? std::string("<enter>") : std::string(1, char(key[0]));
  }
  EXPECT_EQ(got, "30<enter>abcdefghijklmn");
}

TEST(TapTargets, ClearingOrSwitchingTheScreenRemovesThem) {
  HeadlessPlatform platform({}, 0);
  Console console(platform);
  const auto withATarget = [&] {
    console.taps().clear();
    console.taps().add(TapArea::anywhere(), anyKeyTap());
  };
  console.text().setTextMode(40);

  withATarget();
  console.text().printLine("drawing keeps the targets");
  console.text().locate(5, 5);
  console.text().setColors(14, 3, 1);
  EXPECT_FALSE(console.taps().empty());

  console.text().clear();
  EXPECT_TRUE(console.taps().empty()) << "clear";

  withATarget();
  console.graphics().setGraphicsMode();
  EXPECT_TRUE(console.taps().empty()) << "to graphics";

  withATarget();
  console.text().setTextMode(40);
  EXPECT_TRUE(console.taps().empty()) << "to text";

  withATarget();
  console.text().setTextMode(40);
  EXPECT_FALSE(console.taps().empty()) << "the text screen already shown is not switched";

  // A press after the clear finds nothing to act on.
  console.text().clear();
  console.keyboard().pressed({1, 1});
  EXPECT_EQ(console.keyboard().waiting(), 0u);
}

TEST(TapTargets, ATapAnswersTheEndingsPrompt) {
  // The tap comes at poll 3; had it not answered, the prompt would wait to poll 20.
  HeadlessPlatform platform(parseKeyScript("wait:2 tap:13,30")->keys, 20);
  Console console(platform);
  console.text().setTextMode(40);
  console.text().clear();  // a screen without targets: the prompt needs none of its own
  try {
    console.raiseFailure(FailureCode::FileNotFound, kTitleScreenSite);
  } catch (const ProgramEnding& ending) {
    console.endProgram(ending);
  }
  EXPECT_EQ(platform.polls(), 3u);
}

TEST(TapTargets, TheScriptWordNamesACellOfTheGrid) {
  EXPECT_EQ(parseTapWord("tap:12,3"), (GridPress{12, 3}));
  EXPECT_EQ(parseTapWord("tap:1,1"), (GridPress{1, 1}));
  EXPECT_EQ(parseTapWord("tap:25,40"), (GridPress{25, 40}));
  for (const char* bad : {"tap:0,1", "tap:1,0", "tap:26,1", "tap:1,41", "tap:12", "tap:12,",
                          "tap:,3", "tap:a,b", "tap:1,2,3", "tap:-1,2", "tap:12 ,3", "tap:"}) {
    EXPECT_FALSE(parseTapWord(bad)) << bad;
  }
  std::string error;
  const auto script = parseKeyScript("space tap:12,3 wait:2 7", 1, &error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->keys.size(), 3u);
  EXPECT_EQ(script->keys[1].poll, 2u);
  EXPECT_EQ(std::get<GridPress>(script->keys[1].event), (GridPress{12, 3}));
  EXPECT_EQ(script->keys[2].poll, 5u);
  EXPECT_FALSE(parseKeyScript("tap:30,3", 1, &error));
  EXPECT_EQ(error, "unknown word \"tap:30,3\"");
}

}  // namespace
}  // namespace rivuk
