#include "platform/key_backlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "platform/pc_keys.h"

namespace rivuk {
namespace {

KeyEvent digit(int i) {
  const auto c = static_cast<std::uint8_t>('0' + i % 10);
  return eventFor(keyForCharacter(c));
}

TEST(KeyBacklog, APasteLongerThanTheQueueArrivesWholeAndInOrder) {
  Keyboard keyboard;
  KeyBacklog backlog;
  constexpr int kPasted = 2000;
  for (int i = 0; i < kPasted; ++i) ASSERT_TRUE(backlog.take(digit(i), keyboard));
  backlog.release(keyboard);
  EXPECT_EQ(keyboard.waiting(), TypeAheadQueue::kCapacity);
  EXPECT_EQ(backlog.size(), kPasted - TypeAheadQueue::kCapacity);
  for (int i = 0; i < kPasted; ++i) {
    backlog.release(keyboard);  // what a back-end does at each poll
    ASSERT_EQ(keyboard.pollKey(), KeyText::character(static_cast<std::uint8_t>('0' + i % 10)))
        << "key " << i;
  }
  backlog.release(keyboard);
  EXPECT_TRUE(backlog.empty());
  EXPECT_TRUE(keyboard.pollKey().empty());
}

TEST(KeyBacklog, AKeyAfterHeldKeysWaitsItsTurnEvenWithRoomInTheQueue) {
  Keyboard keyboard;
  KeyBacklog backlog;
  for (int i = 0; i < 20; ++i) backlog.take(digit(i), keyboard);
  backlog.release(keyboard);
  keyboard.pollKey();  // room for one, but five keys are older than the next
  backlog.take(eventFor(keyForCharacter('x')), keyboard);
  for (int i = 1; i < 20; ++i) {
    backlog.release(keyboard);
    ASSERT_EQ(keyboard.pollKey(), KeyText::character(static_cast<std::uint8_t>('0' + i % 10)));
  }
  backlog.release(keyboard);
  EXPECT_EQ(keyboard.pollKey(), KeyText::character('x'));
}

TEST(KeyBacklog, ABreakBehindAPasteIsSeenAtOnce) {
  takeBreakRequest();
  Keyboard keyboard;
  KeyBacklog backlog;
  for (int i = 0; i < 4096; ++i) backlog.take(digit(i), keyboard);
  EXPECT_TRUE(backlog.take(kCtrlBreak, keyboard));
  EXPECT_TRUE(takeBreakRequest());
  EXPECT_EQ(backlog.size(), 4096u) << "the break is no key";
}

TEST(KeyBacklog, IsBounded) {
  Keyboard keyboard;
  KeyBacklog backlog;
  for (std::size_t i = 0; i < KeyBacklog::kCapacity; ++i) {
    ASSERT_TRUE(backlog.take(digit(1), keyboard));
  }
  EXPECT_EQ(backlog.room(), 0u);
  EXPECT_FALSE(backlog.take(digit(2), keyboard));
  EXPECT_EQ(backlog.size(), KeyBacklog::kCapacity);
  // A break is seen all the same.
  takeBreakRequest();
  EXPECT_TRUE(backlog.take(kCtrlBreak, keyboard));
  EXPECT_TRUE(takeBreakRequest());
}

// A display whose first turn brings a paste and a break behind it, and whose later turns
// bring the keys of `later`, one a turn: it holds the paste for the queue as the terminal and
// the window do.
class PasteThenBreak final : public Platform {
 public:
  explicit PasteThenBreak(std::string later) : later_(std::move(later)) {}

  PollResult poll(const DisplayState&, KeyIntercept& intercept, std::uint64_t) override {
    if (++turns_ == 1) {
      for (int i = 0; i < 100; ++i) backlog_.take(digit(i), intercept);
      backlog_.take(kCtrlBreak, intercept);
    } else if (!later_.empty()) {
      backlog_.take(eventFor(keyForCharacter(static_cast<std::uint8_t>(later_[0]))), intercept);
      later_.erase(0, 1);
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

  int turns() const { return turns_; }
  std::size_t held() const { return backlog_.size(); }

 private:
  std::string later_;
  KeyBacklog backlog_;
  int turns_ = 0;
  MemoryDataFiles files_;
};

TEST(KeyBacklog, KeysHeldWhenTheQueueIsEmptiedGoWithIt) {
  // The ending throws away what was typed before its prompt: all of a paste, not 15 keys.
  // The "y" comes with the prompt's first look and goes too; the "x" after it answers.
  takeBreakRequest();
  PasteThenBreak platform("yx");
  Console console(platform);
  try {
    console.pollKey();
    console.breakCheck();
    FAIL() << "the break did not act";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(console.endProgram(ending), 0);
  }
  EXPECT_EQ(platform.turns(), 3) << "the break's turn, the prompt's look, then the x";
  EXPECT_EQ(platform.held(), 0u);
  EXPECT_EQ(console.keyboard().waiting(), 0u);
}

}  // namespace
}  // namespace rivuk
