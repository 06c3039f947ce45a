#include "platform/terminal/terminal_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace rivuk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pipe standing for a terminal that takes at most one page before its reader reads.
struct SlowTerminal {
  int read = -1;
  int write = -1;
  SlowTerminal() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read = fds[0];
    write = fds[1];
    ::fcntl(write, F_SETPIPE_SZ, 4096);
    ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) | O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);  // as the terminal session has it
  }
  ~SlowTerminal() {
    if (read >= 0) ::close(read);
    ::close(write);
  }
  std::string drain(std::size_t expected) const {
    std::string got;
    char buffer[8192];
    while (got.size() < expected) {
      const ssize_t n = ::read(read, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
};

std::string pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

TEST(TerminalWriter, WhatTheTerminalCannotTakeWaitsAndFollowsInOrder) {
  SlowTerminal terminal;
  TerminalWriter writer(terminal.write);
  const std::string frame = pattern(100'000);
  const auto before = Clock::now();
  writer.send(frame.substr(0, 60'000));
  writer.send(frame.substr(60'000));
  EXPECT_LT(Clock::now() - before, 100ms) << "sending never waits";
  EXPECT_EQ(writer.flush(Clock::now(), false), TerminalWriter::Flushed::TimedOut) << "waiting";

  // Nobody reads: the flush gives up at its deadline, keeping what it could not write.
  const auto start = Clock::now();
  EXPECT_EQ(writer.flush(Clock::now() + 50ms, false), TerminalWriter::Flushed::TimedOut);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 2s);
  EXPECT_EQ(writer.flush(Clock::now(), false), TerminalWriter::Flushed::TimedOut) << "kept";

  // A reader comes back: everything arrives, once and in order.
  std::string got;
  std::thread reader([&] { got = terminal.drain(frame.size()); });
  EXPECT_EQ(writer.flush(std::nullopt, false), TerminalWriter::Flushed::All);
  reader.join();
  EXPECT_EQ(writer.flush(Clock::now(), false), TerminalWriter::Flushed::All) << "none left";
  EXPECT_TRUE(got == frame) << "got " << got.size() << " bytes of " << frame.size();
}

TEST(TerminalWriter, ATerminalThatHasGoneTakesNothingMore) {
  SlowTerminal terminal;
  TerminalWriter writer(terminal.write);
  writer.send(pattern(10'000));  // more than the terminal takes at once
  ::close(terminal.read);
  terminal.read = -1;
  EXPECT_EQ(writer.flush(Clock::now() + 5s, false), TerminalWriter::Flushed::Gone);
  EXPECT_TRUE(writer.gone());
  writer.send("more");
  EXPECT_EQ(writer.flush(Clock::now(), false), TerminalWriter::Flushed::Gone);
}

}  // namespace
}  // namespace rivuk
