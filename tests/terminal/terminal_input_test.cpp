#include "platform/terminal/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rivuk {
namespace {

using Clock = TerminalInput::Clock;

// The keys a poll took, as the intercept saw them; it takes `taken` itself, as the break.
struct Typed final : KeyIntercept {
  bool intercept(const KeyEvent& event) override {
    characters.push_back(event.stroke.character);
    return event.stroke.character == taken;
  }
  std::vector<std::uint8_t> characters;
  std::uint8_t taken = 0;
};

// What the backlog hands the guide: keys as their characters, a press as "@row,column".
struct Delivered final : KeySink {
  bool intercept(const KeyEvent&) override { return false; }
  bool enqueue(Keystroke stroke) override {
    got.push_back(static_cast<char>(stroke.character));
    return true;
  }
  void pressed(const GridPress& press) override {
    got += "@" + std::to_string(press.row) + "," + std::to_string(press.column);
  }
  std::string got;
};

// A pipe standing in for the terminal's descriptor.
struct FakeTerminal {
  int read = -1;
  int write = -1;
  FakeTerminal() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    read = fds[0];
    write = fds[1];
  }
  ~FakeTerminal() {
    ::close(read);
    ::close(write);
  }
  void send(std::string_view bytes) const {
    EXPECT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
};

TEST(TerminalInput, ACellSizeAskedAgainIsTheProbesHoweverLateItsRestComes) {
  for (const bool asked : {true, false}) {
    FakeTerminal terminal;
    TerminalInput input;
    DisplayState display;
    Typed typed;
    const TerminalInput::Turn turn{display, {25, 40}};
    // Awaited for an hour, so that no load on the machine can make the rest come too late.
    if (asked) input.awaitCellSize(Clock::now() + std::chrono::hours(1));
    terminal.send("\x1b[6;1");
    EXPECT_EQ(input.read(terminal.read, turn), TerminalInput::Read::Some);
    input.expire(Clock::now() + std::chrono::milliseconds(300), turn);  // past the Escape wait
    terminal.send("6;8t7");
    EXPECT_EQ(input.read(terminal.read, turn), TerminalInput::Read::Some);
    input.takeArrivedBy(Clock::time_point::max(), typed);
    if (asked) {
      EXPECT_EQ(typed.characters, std::vector<std::uint8_t>{'7'});
      EXPECT_EQ(input.answered().cellHeight, 16);
      EXPECT_EQ(input.answered().cellWidth, 8);
      // Once the answer is in, an Escape is a key after the Escape wait again.
      terminal.send("\x1b");
      input.read(terminal.read, turn);
      input.expire(Clock::now() + KeyDecoder::kEscapeWait, turn);
      input.takeArrivedBy(Clock::time_point::max(), typed);
      EXPECT_EQ(typed.characters, (std::vector<std::uint8_t>{'7', 27}));
    } else {
      // Unasked, the cut answer is dropped at the Escape wait and its rest is typed.
      EXPECT_EQ(typed.characters, (std::vector<std::uint8_t>{'6', ';', '8', 't', '7'}));
    }
  }
}

TEST(TerminalInput, AnInputThatEndsIsGone) {
  FakeTerminal terminal;
  TerminalInput input;
  DisplayState display;
  Typed typed;
  ::close(terminal.write);
  terminal.write = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  EXPECT_EQ(input.read(terminal.read, {display, {25, 40}}), TerminalInput::Read::Gone);
}

TEST(TerminalInput, WhatIsReadWaitsStampedWithItsReadTimeUntilAPollTakesIt) {
  FakeTerminal terminal;
  TerminalInput input;
  DisplayState display;
  display.mode = DisplayMode::Graphics;  // a screen the guide has drawn takes presses
  Typed typed;
  typed.taken = 'x';
  const TerminalInput::Turn turn{display, {40, 100}};
  EXPECT_FALSE(input.oldestArrival());
  // "a", a press at the grid's first cell and its release, the break, then "b".
  terminal.send("a\x1b[<0;31;8M\x1b[<0;31;8mxb");
  const Clock::time_point before = Clock::now();
  input.read(terminal.read, turn);
  const Clock::time_point after = Clock::now();
  const auto arrived = input.oldestArrival();
  ASSERT_TRUE(arrived);
  EXPECT_GE(*arrived, before);
  EXPECT_LE(*arrived, after);
  // Nothing has passed the intercept before a poll takes it, and a poll due before the read
  // takes nothing.
  EXPECT_TRUE(typed.characters.empty());
  input.takeArrivedBy(before - std::chrono::nanoseconds(1), typed);
  EXPECT_TRUE(typed.characters.empty());
  EXPECT_EQ(input.oldestArrival(), arrived);
  input.takeArrivedBy(after, typed);
  EXPECT_EQ(typed.characters, (std::vector<std::uint8_t>{'a', 'x', 'b'}));
  // Held in the backlog, they go with the next slot whatever it is.
  EXPECT_EQ(input.oldestArrival(), Clock::time_point::min());
  Delivered delivered;
  input.deliver(delivered);
  EXPECT_EQ(delivered.got, "a@1,1b");  // the break went to the intercept alone
  EXPECT_FALSE(input.oldestArrival());
}

TEST(TerminalInput, KeysTypedWhileTheStartAwaitsItsAnswersMeetTheInterceptWhenTaken) {
  FakeTerminal terminal;
  TerminalInput input;
  Typed typed;
  typed.taken = 'x';
  // Typed before the answers and between them: the last answer ends the wait, and what
  // follows it waits for a poll too.
  terminal.send("1x\x1b[?1u2\x1b[?62;22c3");
  const Clock::time_point before = Clock::now();
  input.awaitAnswers(terminal.read, Clock::now() + std::chrono::hours(1), [] { return false; });
  EXPECT_TRUE(input.answered().kittyKeyboard);
  EXPECT_TRUE(typed.characters.empty());
  const auto arrived = input.oldestArrival();
  ASSERT_TRUE(arrived);
  EXPECT_GE(*arrived, before);
  DisplayState display;
  input.read(terminal.read, {display, {25, 40}});
  input.takeArrivedBy(Clock::now(), typed);
  EXPECT_EQ(typed.characters, (std::vector<std::uint8_t>{'1', 'x', '2', '3'}));
  Delivered delivered;
  input.deliver(delivered);
  EXPECT_EQ(delivered.got, "123");
}

TEST(TerminalInput, ReadsOnlyWhileTheQueueAndTheBacklogHaveRoomForAWholeRead) {
  FakeTerminal terminal;
  TerminalInput input;
  DisplayState display;
  Typed typed;
  const TerminalInput::Turn turn{display, {25, 40}};
  const std::string chunk(TerminalInput::kReadSize, 'k');
  // Read on, no poll taking anything: the reads stop where the keys read fill the backlog.
  std::size_t reads = 0;
  for (; input.roomForRead() && reads < 2 * KeyBacklog::kCapacity / chunk.size(); ++reads) {
    terminal.send(chunk);
    input.read(terminal.read, turn);
  }
  EXPECT_EQ(reads, KeyBacklog::kCapacity / chunk.size());
  // All of it fits the backlog, and none is lost; a poll that takes some makes room again.
  input.takeArrivedBy(Clock::time_point::max(), typed);
  EXPECT_EQ(typed.characters.size(), KeyBacklog::kCapacity);
  EXPECT_FALSE(input.roomForRead());
  struct TakesSome final : KeySink {
    bool intercept(const KeyEvent&) override { return false; }
    bool enqueue(Keystroke) override { return taken++ < TerminalInput::kReadSize; }
    void pressed(const GridPress&) override {}
    std::size_t taken = 0;
  } some;
  input.deliver(some);
  EXPECT_TRUE(input.roomForRead());
  input.discard();
  EXPECT_FALSE(input.oldestArrival());
}

}  // namespace
}  // namespace rivuk
