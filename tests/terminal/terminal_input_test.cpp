#include "platform/terminal/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace rivuk {
namespace {

using Clock = TerminalInput::Clock;

// The keys a read passed, as the intercept saw them.
struct Typed final : KeyIntercept {
  bool intercept(const KeyEvent& event) override {
    characters.push_back(event.stroke.character);
    return false;
  }
  std::vector<std::uint8_t> characters;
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
    const TerminalInput::Turn turn{display, {25, 40}, typed};
    // Awaited for an hour, so that no load on the machine can make the rest come too late.
    if (asked) input.awaitCellSize(Clock::now() + std::chrono::hours(1));
    terminal.send("\x1b[6;1");
    EXPECT_EQ(input.read(terminal.read, turn), TerminalInput::Read::Some);
    input.expire(Clock::now() + std::chrono::milliseconds(300), turn);  // past the Escape wait
    terminal.send("6;8t7");
    EXPECT_EQ(input.read(terminal.read, turn), TerminalInput::Read::Some);
    if (asked) {
      EXPECT_EQ(typed.characters, std::vector<std::uint8_t>{'7'});
      EXPECT_EQ(input.answered().cellHeight, 16);
      EXPECT_EQ(input.answered().cellWidth, 8);
      // Once the answer is in, an Escape is a key after the Escape wait again.
      terminal.send("\x1b");
      input.read(terminal.read, turn);
      input.expire(Clock::now() + KeyDecoder::kEscapeWait, turn);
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
  EXPECT_EQ(input.read(terminal.read, {display, {25, 40}, typed}), TerminalInput::Read::Gone);
}

}  // namespace
}  // namespace rivuk
