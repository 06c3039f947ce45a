#include "guide/idle_limit_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "console/console.h"
#include "guide/guide_state.h"
#include "platform/break_request.h"
#include "platform/key_backlog.h"
#include "platform/pc_keys.h"
#include "platform/headless/headless_platform.h"
#include "platform/host/folder_files.h"
#include "tests/support/idle_limit_cases.h"
#include "tests/support/not_regular_files.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

using test::IdleLimitCase;

// What reading gave, for comparing with a case.
struct Read {
  std::optional<float> value;
  std::optional<FailureCode> failure;
};

void expectCase(const IdleLimitCase& c, const Read& read) {
  if (c.value) {
    ASSERT_TRUE(read.value) << c.name << ": failed with "
                            << static_cast<int>(read.failure.value_or(FailureCode{}));
    EXPECT_EQ(*read.value, *c.value) << c.name;
    EXPECT_FALSE(std::signbit(*read.value) && *read.value == 0) << c.name << ": negative zero";
  } else {
    ASSERT_TRUE(read.failure) << c.name << ": read " << read.value.value_or(0);
    EXPECT_EQ(*read.failure, *c.failure) << c.name;
  }
}

Read asRead(const OrFailure<float>& outcome) {
  if (const auto* f = std::get_if<FailureCode>(&outcome)) return {std::nullopt, *f};
  return {std::get<float>(outcome), std::nullopt};
}

// A source that hands over its bytes a few at a time, then fails with `error_number`.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string bytes, int error_number)
      : bytes_(std::move(bytes)), error_(error_number) {}
  ReadResult read(std::span<std::uint8_t> buffer) override {
    ++reads;
    if (position_ == bytes_.size()) return {0, error_};
    const std::size_t n = std::min<std::size_t>({buffer.size(), 2, bytes_.size() - position_});
    std::memcpy(buffer.data(), bytes_.data() + position_, n);
    position_ += n;
    return {n, 0};
  }
  int reads = 0;

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  int error_;
};

class IdleLimitFileTest : public test::TempDirTest {
 protected:
  // Runs the guide's reader on the headless console, the file in the working directory or,
  // when given, in `files`.
  Read readThroughConsole(DataFiles* files = nullptr) {
    HeadlessPlatform platform({}, 10);
    if (files != nullptr) platform.serveFiles(*files);
    platform.setStandardOutputIsConsole(false);
    Console console(platform);
    GuideState state;
    state.idleLimit = 1234;
    try {
      readIdleLimit(console, state);
    } catch (const ProgramEnding& ending) {
      EXPECT_EQ(ending.kind, ProgramEnding::Kind::Failure);
      EXPECT_EQ(platform.standardOutput(), failureReport(ending.code, kIdleLimitFileSite));
      EXPECT_EQ(state.idleLimit, 1234) << "nothing is stored on a failure";
      return {std::nullopt, ending.code};
    }
    EXPECT_EQ(platform.standardOutput(), "");
    return {state.idleLimit, std::nullopt};
  }
};

TEST_F(IdleLimitFileTest, EveryCaseReadsAsTheTableSays) {
  MemoryDataFiles files;
  for (const IdleLimitCase& c : test::idleLimitCases()) {
    files.put(kIdleLimitFileName, c.file);
    expectCase(c, readThroughConsole(&files));
    // The field and the number rules apart give the same.
    const auto field = readNumericField(c.file);
    if (const auto* f = std::get_if<FailureCode>(&field)) {
      expectCase(c, {std::nullopt, *f});
    } else {
      expectCase(c, asRead(parseNumber(std::get<std::string>(field))));
    }
  }
}

TEST_F(IdleLimitFileTest, FileFailures) {
  EXPECT_EQ(readThroughConsole().failure, FailureCode::FileNotFound);

  std::filesystem::create_directory(kIdleLimitFileName);
  EXPECT_EQ(readThroughConsole().failure, FailureCode::PathFileAccessError);

  FolderFiles folder;
  writeFile("plain", "300");
  EXPECT_EQ(asRead(readIdleLimitFile(folder, "plain/TIMEOUT.DAT")).failure,
            FailureCode::PathNotFound);
  EXPECT_EQ(asRead(readIdleLimitFile(folder, "no-such-dir/TIMEOUT.DAT")).failure,
            FailureCode::FileNotFound);

  if (::geteuid() != 0) {  // root reads whatever the permissions say
    writeFile("locked", "300");
    ::chmod("locked", 0);
    EXPECT_EQ(asRead(readIdleLimitFile(folder, "locked")).failure,
              FailureCode::PathFileAccessError);
  }
}

TEST_F(IdleLimitFileTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  for (const test::NotRegularFile& kind : test::notRegularFiles()) {
    SCOPED_TRACE(kind.kind);
    ASSERT_TRUE(kind.make(kIdleLimitFileName)) << std::strerror(errno);
    {
      const test::BlockGuard guard;
      EXPECT_EQ(readThroughConsole().failure, FailureCode::PathFileAccessError);
    }
    std::filesystem::remove(kIdleLimitFileName);
  }
}

// The position the reading of the file open under `path` has reached; -1 once it is closed.
long long readPosition(const std::filesystem::path& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) != path) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string field;
    long long position = -1;
    if (info >> field >> position && field == "pos:") return position;
  }
  return -1;
}

TEST_F(IdleLimitFileTest, ABreakDuringTheReadOfALongFileEndsItAtOnce) {
  // 4 GiB with no bytes in it, read as one field of NULs 512 bytes at a time: seconds of
  // reading, unless the break check between chunks ends it.
  constexpr long long kSize = 4LL << 30;
  const std::filesystem::path path = dir_ / kIdleLimitFileName;
  writeFile(kIdleLimitFileName, "");
  std::filesystem::resize_file(kIdleLimitFileName, kSize);

  std::atomic<long long> furthest{0};
  std::thread breaker([&] {
    // Once the reading is under way, the break comes; then watch how far it still gets.
    long long position = -1;
    for (int tries = 0; tries < 20000 && position <= 0; ++tries) {
      position = readPosition(path);
      if (position <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    raiseBreakRequest();
    while (position >= 0) {
      furthest = std::max(furthest.load(), position);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      position = readPosition(path);
    }
  });
  HeadlessPlatform platform({}, 10);
  platform.setStandardInputIsConsole(false);
  Console console(platform);
  GuideState state;
  std::optional<ProgramEnding::Kind> ending;
  try {
    readIdleLimit(console, state);
  } catch (const ProgramEnding& e) {
    ending = e.kind;
  }
  breaker.join();
  EXPECT_EQ(ending, ProgramEnding::Kind::Break);
  EXPECT_GT(furthest.load(), 0) << "the reading was seen under way";
  EXPECT_LT(furthest.load(), kSize / 2) << "the break did not wait for the end of the file";
}

// A display on which Ctrl+Break is typed while a file is read: the key comes with its look
// between chunks number `breakAt`, as a terminal or a window reads it then.
class BreakTypedWhileReading final : public Platform {
 public:
  explicit BreakTypedWhileReading(int breakAt) : breakAt_(breakAt) {}

  void lookForBreak(const DisplayState&, KeyIntercept& intercept) override {
    if (++looks_ == breakAt_) backlog_.take(kCtrlBreak, intercept);
  }
  PollResult poll(const DisplayState&, KeyIntercept&, std::uint64_t) override {
    return PollResult::ended();
  }
  void deliver(KeySink& keys) override { backlog_.release(keys); }
  void discardKeys() override { backlog_.clear(); }
  DataFiles& dataFiles() override { return files_; }
  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return false; }
  bool standardOutputIsConsole() const override { return false; }
  void writeStandardOutput(std::string_view) override {}
  void pause(const DisplayState&, std::chrono::milliseconds) override {}
  bool consoleClosed() const override { return false; }
  void restoreStartMode(const DisplayState&, std::string_view) override {}

  int looks() const { return looks_; }

 private:
  int breakAt_;
  int looks_ = 0;
  KeyBacklog backlog_;
  FolderFiles files_;
};

TEST_F(IdleLimitFileTest, ACtrlBreakTypedDuringTheReadEndsItAtTheNextChunk) {
  // 64 MiB of NULs, one field read 512 bytes at a time: 131072 chunks.
  writeFile(kIdleLimitFileName, "");
  std::filesystem::resize_file(kIdleLimitFileName, 64LL << 20);
  takeBreakRequest();
  BreakTypedWhileReading platform(100);
  Console console(platform);
  GuideState state;
  std::optional<ProgramEnding::Kind> ending;
  try {
    readIdleLimit(console, state);
  } catch (const ProgramEnding& e) {
    ending = e.kind;
  }
  EXPECT_EQ(ending, ProgramEnding::Kind::Break);
  EXPECT_EQ(platform.looks(), 100) << "the break acts at the look that saw it";
}

TEST(IdleLimitRead, FailedReadsMapToDeviceAndAccessFailures) {
  const std::pair<int, FailureCode> cases[] = {
      {EIO, FailureCode::DeviceIOError},        {ENOMEDIUM, FailureCode::DiskNotReady},
      {EMEDIUMTYPE, FailureCode::DiskMediaError}, {EACCES, FailureCode::PathFileAccessError},
      {EINVAL, FailureCode::DeviceIOError},
  };
  for (const auto& [error_number, code] : cases) {
    FailingSource source("  30", error_number);
    EXPECT_EQ(asRead(readIdleLimitFrom(source)).failure, code) << std::strerror(error_number);
  }
}

TEST(IdleLimitRead, NothingAfterTheFieldIsRead) {
  // The field ends at the comma; the read that would fail never happens.
  FailingSource ended("300,", EIO);
  EXPECT_EQ(asRead(readIdleLimitFrom(ended)).value, 300);
  // Once the number has ended the rest of the field is not read either.
  FailingSource number_ended("30x0000000", EIO);
  EXPECT_EQ(asRead(readIdleLimitFrom(number_ended)).value, 30);
  EXPECT_EQ(number_ended.reads, 2);
}

TEST(IdleLimitRead, FieldTexts) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  300 400", "300"}, {"3\n\r00\r\n", "3\n00"}, {"\r300", ""},
      {"\t3,0", "\t3"},     {"3\n\n\r0", "3\n\n0"},  {"3\n\0\r0", "3\n"},
  };
  for (const auto& [file, text] : cases) {
    const auto field = readNumericField(std::string(file));
    ASSERT_TRUE(std::holds_alternative<std::string>(field)) << file;
    EXPECT_EQ(std::get<std::string>(field), text);
  }
}

// A field far longer than any buffer: ten million leading zeros, then digits.
class LongFieldSource final : public ByteSource {
 public:
  ReadResult read(std::span<std::uint8_t> buffer) override {
    std::size_t n = 0;
    for (; n < buffer.size() && produced_ < kZeros + 3; ++n, ++produced_) {
      buffer[n] = produced_ < kZeros ? '0' : static_cast<std::uint8_t>("725"[produced_ - kZeros]);
    }
    return {n, 0};
  }
  static constexpr std::size_t kZeros = 10'000'000;

 private:
  std::size_t produced_ = 0;
};

TEST(IdleLimitRead, LongFieldsAreReadInFixedMemory) {
  LongFieldSource source;
  EXPECT_EQ(asRead(readIdleLimitFrom(source)).value, 725);
}

}  // namespace
}  // namespace rivuk
