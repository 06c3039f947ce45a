// The operator's idle-limit check reads every file of the guide's table as the guide does.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/idle_limit_cases.h"

namespace rivuk {
namespace {

// The status stays -1 unless the command ran and exited normally. No test here expects -1, so a
// tool that could not be started fails the status check instead of passing as a result.
struct ToolRun {
  std::string output;
  std::string errors;  // standard error
  int status = -1;
};

// Runs the tool through the shell. The arguments are pasted in unquoted, so a caller can add a
// redirection such as " >/dev/full", but a path with blanks in it would split in two. A popen pipe
// carries standard output only, so standard error goes by way of a temporary file and the two can
// be checked apart.
ToolRun runTool(const std::string& arguments) {
  ToolRun run;
  // The name must be a writable string: mkstemp replaces the X's in place, and the shell command,
  // the reading and the removal below all use the finished name.
  std::string errors = std::filesystem::path(::testing::TempDir()) / "rivuk-tool-err-XXXXXX";
  const int fd = ::mkstemp(errors.data());
  if (fd < 0) return run;
  ::close(fd);
  // The redirection of standard error stands after the arguments, so one of standard output among
  // them leaves the error file as it is.
  const std::string command = std::string(RIVUK_IDLE_LIMIT_TOOL) + " " + arguments + " 2>" + errors;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // Closing waits for the command to end, so the error file is complete before it is read below.
  const int wait_status = ::pclose(pipe);
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  std::ifstream in(errors, std::ios::binary);
  run.errors.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(errors);
  return run;
}

// A folder of this test's own, so that test runs side by side never share a file.
std::filesystem::path ownFolder() {
  // mkdtemp fills in the X's in place and makes the folder open to its owner alone, which matters
  // where a test runs the tool as another user.
  std::string folder = std::filesystem::path(::testing::TempDir()) / "rivuk-tool-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  return folder;
}

// How the tool writes a value: a whole number digit by digit, anything else in its shortest
// form.
std::string shortest(float v) {
  char text[64];
  if (v == static_cast<float>(static_cast<long long>(v)) && v > -1e16f && v < 1e16f) {
    // Going through an integer keeps all the digits: to_chars would write 1000000000 as 1e+09, the
    // shorter form.
    return std::to_string(static_cast<long long>(v));
  }
  // to_chars writes no terminating zero, so the string is built from the range up to the pointer
  // it returns. With 2.5 this gives "2.5", with 1E30 "1e+30".
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// The guide's report as the tool writes it: no empty line before it, plain line ends.
std::string reportLines(FailureCode code) {
  // Line feeds are dropped only while nothing has been kept yet, so "\r\nText\r\n" becomes
  // "Text\n" and empty lines further down survive.
  std::string lines;
  for (const char c : failureReport(code, kIdleLimitFileSite)) {
    if (c != '\r' && !(c == '\n' && lines.empty())) lines += c;
  }
  return lines;
}

// Each case of the shared table carries either a value or a failure. A value must come back as the
// first line of output with status 0, a failure as the guide's own report on standard error with
// its code as the status.
TEST(IdleLimitTool, ReadsTheTableAsTheGuideDoes) {
  const std::filesystem::path folder = ownFolder();
  const std::filesystem::path file = folder / "TIMEOUT.DAT";
  for (const test::IdleLimitCase& c : test::idleLimitCases()) {
    {
      // The inner block closes the stream, so the bytes have reached the file before the tool
      // opens it. Truncating matters because the cases share one file: a short one would otherwise
      // keep the tail of a longer one before it.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(c.file.data(), static_cast<std::streamsize>(c.file.size()));
    }
    const ToolRun run = runTool(file.string());
    if (c.value) {
      EXPECT_EQ(run.status, 0) << c.name;
      // Only the first line is compared here; the explanation after it has a test of its own.
      EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "idle limit: " + shortest(*c.value))
          << c.name;
    } else {
      EXPECT_EQ(run.status, static_cast<int>(*c.failure)) << c.name;
      const std::string report = reportLines(*c.failure);
      EXPECT_EQ(run.errors.substr(0, report.size()), report) << c.name;
      // A search with rfind from position 0 can match only at the start, so this asks for the
      // tool's name and the path right after the report and leaves the wording of the reason open.
      EXPECT_EQ(
          run.errors.substr(report.size()).rfind("rivuk-idle-limit: " + file.string() + ": ", 0),
          0u)
          << c.name << ": " << run.errors;
      EXPECT_EQ(run.output, "") << c.name;
    }
  }
  std::filesystem::remove_all(folder);
}

// The second line of output turns the limit into time at 1000 polls per second: 16777216 polls are
// 16777.216 seconds, which is 4 hours (14400), 39 minutes (2340) and 37.216 seconds. The case
// above the bound is 16777218 because a float cannot hold 16777217.
TEST(IdleLimitTool, SaysHowLongAWaitLasts) {
  const std::filesystem::path dir = ownFolder();
  const std::pair<std::string, std::string> cases[] = {
      {"60000\r\n", "a counted wait gives up after 60000 polls without a key: 1 minute at 1000 polls per second"},
      {"1", "a counted wait gives up after 1 poll without a key: 0.001 seconds at 1000 polls per second"},
      {"16777216", "a counted wait gives up after 16777216 polls without a key: 4 hours 39 minutes 37.216 seconds at 1000 polls per second"},
      {"0", "counted waits never expire: the limit is zero"},
      {"-3", "counted waits never expire: the limit is negative"},
      {"2.5", "counted waits never expire: the limit has a fractional part"},
      {"16777218", "counted waits never expire: the limit is above 16777216, a count the poll counter never passes"},
  };
  for (const auto& [contents, words] : cases) {
    // The unnamed stream is closed at the end of this statement, so the tool finds the file
    // complete.
    std::ofstream(dir / "rivuk-limit.dat", std::ios::binary | std::ios::trunc) << contents;
    const ToolRun run = runTool((dir / "rivuk-limit.dat").string());
    EXPECT_EQ(run.status, 0);
    // Everything after the first line must equal the words and one line end, so an extra line
    // fails the test too.
    EXPECT_EQ(run.output.substr(run.output.find('\n') + 1), words + "\n") << contents;
  }
  std::filesystem::remove_all(dir);

  // With no argument it reads TIMEOUT.DAT in the current folder.
  const ToolRun missing = runTool("");
  // This holds only while the folder the test runs in has no TIMEOUT.DAT, since the tool inherits
  // that folder.
  EXPECT_EQ(missing.status, 53);
}

// A standard output that cannot be written changes nothing of a failure: its report is on
// standard error and the status is its code. A file that reads well says the failed write.
TEST(IdleLimitTool, StandardOutputThatCannotBeWritten) {
  // Linux refuses each write to /dev/full with "No space left on device", which makes the failed
  // output repeatable without filling a disk.
  const std::filesystem::path dir = ownFolder();
  std::ofstream(dir / "TIMEOUT.DAT", std::ios::binary) << "60000\r\n";
  const ToolRun good = runTool((dir / "TIMEOUT.DAT").string() + " >/dev/full");
  EXPECT_EQ(good.status, 1);
  EXPECT_EQ(good.errors,
            "rivuk-idle-limit: standard output cannot be written: No space left on device\n");
  // With both troubles at once the missing file decides: the status is its code, not 1, and the
  // exact comparison leaves no place for a word about standard output.
  const ToolRun missing = runTool((dir / "MISSING.DAT").string() + " >/dev/full");
  EXPECT_EQ(missing.status, static_cast<int>(FailureCode::FileNotFound));
  EXPECT_EQ(missing.errors, reportLines(FailureCode::FileNotFound) + "rivuk-idle-limit: " +
                                (dir / "MISSING.DAT").string() + ": there is no such file\n");
  std::filesystem::remove_all(dir);
}

// Every failure names the file and says why, in words a script writer can act on.
TEST(IdleLimitTool, AFailureNamesTheFileAndWhy) {
  const std::filesystem::path dir = ownFolder();
  // mkdtemp leaves the folder closed to other users. Without this the run as uid 65534 would stop
  // at the folder and never come to the permissions of the file itself.
  std::filesystem::permissions(dir, std::filesystem::perms(0755));
  std::filesystem::create_directory(dir / "folder");
  std::ofstream(dir / "empty.dat", std::ios::binary);
  // The largest float is about 3.4E38, so 1E39 overflows.
  std::ofstream(dir / "huge.dat", std::ios::binary) << "1E39";
  std::ofstream(dir / "secret.dat", std::ios::binary) << "60000\r\n";
  std::filesystem::permissions(dir / "secret.dat", std::filesystem::perms::owner_write);
  // Root may read anything: the unreadable file is tried as nobody then.
  const std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // The prefix stays empty except in the row of the unreadable file, and there too unless the test
  // runs as root. The uid in the expected words follows the same choice: 65534 under root, the
  // caller's own otherwise.
  const struct {
    std::string file;
    FailureCode code;
    std::string why;
    std::string prefix = "";
  } cases[] = {
      {"missing.dat", FailureCode::FileNotFound, "there is no such file"},
      {"folder", FailureCode::PathFileAccessError, "it is not a regular file (nor a link to one)"},
      {"empty.dat", FailureCode::InputPastEndOfFile,
       "it holds no number (it is empty, holds only blanks, or begins with Ctrl-Z)"},
      {"huge.dat", FailureCode::Overflow, "its number is too large"},
      {"secret.dat", FailureCode::PathFileAccessError,
       "permission to read it is missing for this user (uid " +
           std::to_string(::geteuid() == 0 ? 65534 : ::getuid()) +
           "); read it as a user who may, or with sudo",
       asUser},
  };
  for (const auto& c : cases) {
    const std::string path = (dir / c.file).string();
    ToolRun run;
    if (c.prefix.empty()) {
      run = runTool(path);
    } else {
      // The tool's path goes after the prefix: runTool puts the tool first.
      const std::string command = c.prefix + RIVUK_IDLE_LIMIT_TOOL + " " + path + " 2>&1";
      // Both streams arrive in this one pipe and are kept as errors, so the exact comparison below
      // also catches anything written to standard output.
      FILE* pipe = ::popen(command.c_str(), "r");
      char buffer[512];
      std::size_t n = 0;
      while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.errors.append(buffer, n);
      // A wait status of -1 does not count as a normal exit, so a failed popen leaves the run's
      // status at -1 and the check below fails.
      const int wait_status = pipe ? ::pclose(pipe) : -1;
      if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    }
    EXPECT_EQ(run.status, static_cast<int>(c.code)) << c.file;
    EXPECT_EQ(run.errors, reportLines(c.code) + "rivuk-idle-limit: " + path + ": " + c.why + "\n")
        << c.file;
  }
  std::filesystem::remove_all(dir);
}

// Whole numbers print as the whole numbers they are; --strict turns any warning into status 3
// and leaves the rest as it was.
TEST(IdleLimitTool, WholeNumbersAndStrictChecks) {
  const std::filesystem::path dir = ownFolder();
  // "60,000" stands here with and without --strict to show that only the status changes, from 0 to
  // 3, while the first line stays "idle limit: 60".
  const struct {
    std::string contents;
    std::string arguments;
    int status;
    std::string firstLine;
  } cases[] = {
      {"20000000", "", 0, "idle limit: 20000000"},
      {"1E9", "", 0, "idle limit: 1000000000"},
      {"-60000", "", 0, "idle limit: -60000"},
      {"2.5", "", 0, "idle limit: 2.5"},
      {"1E30", "", 0, "idle limit: 1e+30"},
      {"60000\r\n", "--strict", 0, "idle limit: 60000"},
      {"60,000\r\n", "--strict", 3, "idle limit: 60"},
      {"0", "--strict", 3, "idle limit: 0"},
      {"60,000\r\n", "", 0, "idle limit: 60"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "limit.dat", std::ios::binary | std::ios::trunc) << c.contents;
    const ToolRun run = runTool(c.arguments + " " + (dir / "limit.dat").string());
    EXPECT_EQ(run.status, c.status) << c.contents << " " << c.arguments;
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.firstLine) << c.contents;
  }
  // A file that cannot be read keeps its own code under --strict; 3 is for warnings alone.
  const ToolRun missing = runTool("--strict " + (dir / "missing.dat").string());
  EXPECT_EQ(missing.status, static_cast<int>(FailureCode::FileNotFound));
  // An unknown option ends with 2 although the file named after it exists.
  EXPECT_EQ(runTool("--loose " + (dir / "limit.dat").string()).status, 2);
  std::filesystem::remove_all(dir);
}

TEST(IdleLimitTool, WarnsOfFilesThatReadInAWayPeopleRarelyMean) {
  const std::filesystem::path dir = ownFolder();
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"60,000\r\n",
       {"the number ends at a comma: \",000\" is not read, so the limit is 60",
        "a screen gives way after 0.06 seconds, under one second"}},
      {"2 minutes\n",
       {"the number ends at a blank: \" minutes\" is not read, so the limit is 2",
        "a screen gives way after 0.002 seconds, under one second"}},
      {"1,5",
       {"the number ends at a comma: \",5\" is not read, so the limit is 1",
        "a screen gives way after 0.001 seconds, under one second"}},
      {"abc\r\n",
       {"the number ends where other text begins: \"abc\" is not read, so the limit is 0",
        "the limit is zero: screens never give way"}},
      {"60000s\r\n",
       {"the number ends where other text begins: \"s\" is not read, so the limit is 60000"}},
      {"\n", {"the limit is zero: screens never give way"}},
      {"0", {"the limit is zero: screens never give way"}},
      {"-60000", {"the limit is negative: screens never give way"}},
      {"2.5", {"the limit has a fractional part: screens never give way"}},
      {"1E9",
       {"the limit is above 16777216, a count the poll counter never passes: screens never "
        "give way"}},
      {"999", {"a screen gives way after 0.999 seconds, under one second"}},
      // Nothing to say: the shipped file, blanks or a line end after the number, a type
      // character, text after a line end, the least limit of a second.
      {"60000\r\n", {}},
      {"  60000  \r\n2 minutes\r\n", {}},
      {"60000&\r\n", {}},
      {"60000\x1a,5", {}},
      {"1000", {}},
  };
  for (const auto& [contents, expected] : cases) {
    std::ofstream(dir / "rivuk-limit.dat", std::ios::binary | std::ios::trunc) << contents;
    const ToolRun run = runTool((dir / "rivuk-limit.dat").string());
    // Without --strict a warning leaves the status at 0.
    EXPECT_EQ(run.status, 0) << contents;
    std::string lines;
    for (const std::string& warning : expected) {
      lines += "rivuk-idle-limit: warning: " + warning + "\n";
    }
    // For a case without warnings the expected text is empty, so standard error must be empty as
    // well.
    EXPECT_EQ(run.errors, lines) << contents;
    EXPECT_EQ(run.output.rfind("idle limit: ", 0), 0u) << contents;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rivuk
