/*
 * Checks, on real pipes and on /dev/full, how many bytes writeWithin gets out before its limit and
 * where StandardOutput sends what its first descriptor refuses. The stream tests redirect
 * descriptors 1 and 2 inside an inner block, write there, and compare what the pipes hold once the
 * block has ended. That order keeps the test framework's own messages out of the pipes.
 */
#include "platform/host/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace rivuk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pipe whose reader may read, go away or never read; a small one holds one page.
struct Pipe {
  int read = -1;
  int write = -1;
  explicit Pipe(bool small = false) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read = fds[0];
    write = fds[1];
    // The kernel rounds the size up to whole pages, so the 4096 bytes expected below rely on
    // 4096-byte pages.
    if (small) ::fcntl(write, F_SETPIPE_SZ, 4096);
    ::signal(SIGPIPE, SIG_IGN);  // as every display has it
  }
  ~Pipe() {
    closeReader();
    ::close(write);
  }
  void closeReader() {
    if (read >= 0) ::close(read);
    // The -1 keeps the destructor from closing the number again, by when it may belong to another
    // descriptor.
    read = -1;
  }
  // The write end is still open in this process, so a blocking read of an emptied pipe would never
  // return. Non-blocking, the loop ends on the failed read; with the reader closed the result is
  // empty.
  std::string drain() const {
    ::fcntl(read, F_SETFL, O_NONBLOCK);
    std::string got;
    char buffer[8192];
    for (ssize_t n; (n = ::read(read, buffer, sizeof buffer)) > 0;) {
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

TEST(WriteWithin, GivesUpWhenTheReaderHasGoneStopsReadingOrTheDiskIsFull) {
  {
    Pipe pipe;  // room for the report
    EXPECT_EQ(writeWithin(pipe.write, "File not found\r\n", 1s), 16u);
    EXPECT_EQ(pipe.drain(), "File not found\r\n");
  }
  {
    Pipe pipe;  // the reader has gone, as in `rivuk | true`
    pipe.closeReader();
    const auto start = Clock::now();
    EXPECT_EQ(writeWithin(pipe.write, "File not found\r\n", 1s), 0u);
    // Half the limit: the broken pipe must end the call at once, not after the full second.
    EXPECT_LT(Clock::now() - start, 500ms);
  }
  {
    Pipe pipe(true);  // the reader is there but never reads: what the pipe took is counted
    const auto start = Clock::now();
    // Of 20,000 bytes 4096 fit; the other 15,904 wait for room until the 100 ms are over.
    EXPECT_EQ(writeWithin(pipe.write, pattern(20'000), 100ms), 4096u);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 100ms);
    EXPECT_LT(waited, 2s);
  }
  {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(writeWithin(full, "File not found\r\n", 1s), 0u);
    ::close(full);
  }
}

// Standard output and error put on other descriptors for the length of a test.
class StandardStreams {
 public:
  // The originals are duplicated before the body replaces them. dup2 leaves the caller's
  // descriptors open, so they remain the caller's to close.
  StandardStreams(int output, int error)
      : savedOutput_(::dup(STDOUT_FILENO)), savedError_(::dup(STDERR_FILENO)) {
    ::dup2(output, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
  }
  ~StandardStreams() {
    ::dup2(savedOutput_, STDOUT_FILENO);
    ::dup2(savedError_, STDERR_FILENO);
    ::close(savedOutput_);
    ::close(savedError_);
  }

 private:
  int savedOutput_;
  int savedError_;
};

TEST(StandardOutput, WhatStandardOutputCannotTakeGoesToStandardError) {
  struct Case {
    const char* what;
    bool outputFails;
  };
  const std::string report = "\r\nFile not found in line 32775 of module RIVUK\r\n";
  for (const Case c : {Case{"output taken", false}, Case{"reader gone", true}}) {
    Pipe output;
    Pipe error;
    if (c.outputFails) output.closeReader();
    {
      // Declared before the writer, so destroyed after it: the redirection still holds while the
      // writer's destructor runs.
      StandardStreams streams(output.write, error.write);
      StandardOutput out(1s);
      out.write(report);
      out.write("*Break*");
    }
    if (!c.outputFails) {
      EXPECT_EQ(output.drain(), report + "*Break*") << c.what;
      EXPECT_EQ(error.drain(), "") << c.what;
    } else {
      EXPECT_EQ(error.drain(), report + "*Break*") << c.what;
    }
  }
  {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Pipe error;
    {
      StandardStreams streams(full, error.write);
      StandardOutput(1s).write(report);
    }
    ::close(full);
    EXPECT_EQ(error.drain(), report) << "a full disk";
  }
  {
    Pipe output(true);  // takes one page and no more: the rest follows on standard error
    Pipe error;
    const std::string longer = pattern(6000);
    {
      StandardStreams streams(output.write, error.write);
      StandardOutput(50ms).write(longer);
    }
    // 4096 bytes in the first pipe and 1904 in the second must join without a gap or a repeat at
    // the seam.
    EXPECT_EQ(output.drain() + error.drain(), longer) << "a reader that stops";
  }
}

TEST(StandardOutput, HeldForStandardErrorUntilTheDisplayIsGivenBack) {
  const std::string report = "\r\nFile not found in line 32775 of module RIVUK\r\n";
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Pipe error;
  std::string whileShown;
  {
    StandardStreams streams(full, error.write);
    StandardOutput out(1s, StandardOutput::Spill::AfterRestore);
    out.write(report);
    out.write("*Break*");
    // Read before the release, since afterwards held and leaked bytes would look the same.
    whileShown = error.drain();
    out.releaseSpill();
    out.write("\r\n");  // after the display is back: at once
  }
  ::close(full);
  EXPECT_EQ(whileShown, "") << "nothing while the display holds the terminal";
  EXPECT_EQ(error.drain(), report + "*Break*\r\n");
}

}  // namespace
}  // namespace rivuk
