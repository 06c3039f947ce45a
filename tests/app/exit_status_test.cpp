// How the program's ending becomes its exit status, and the failure's report line for the
// journal: the whole guide on the headless console, with a host that says which signal or
// lost connection ended it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/journal_stream.h"
#include "app/run_guide.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

// The headless host, as though a signal or a lost connection had ended it.
class EndedHost final : public Platform {
 public:
  // Keeps a reference only, so the headless host must outlive this one; `run` declares it first
  // for that reason.
  EndedHost(HeadlessPlatform& host, int signal, bool lost)
      : host_(host), signal_(signal), lost_(lost) {}
  PollResult poll(const DisplayState& d, KeyIntercept& intercept,
                  std::uint64_t maxPolls) override {
    return host_.poll(d, intercept, maxPolls);
  }
  void deliver(KeySink& keys) override { host_.deliver(keys); }
  void discardKeys() override { host_.discardKeys(); }
  DataFiles& dataFiles() override { return host_.dataFiles(); }
  bool canShowGraphics() const override { return host_.canShowGraphics(); }
  bool standardInputIsConsole() const override { return host_.standardInputIsConsole(); }
  bool standardOutputIsConsole() const override { return host_.standardOutputIsConsole(); }
  void writeStandardOutput(std::string_view bytes) override { host_.writeStandardOutput(bytes); }
  void pause(const DisplayState& d, std::chrono::milliseconds t) override { host_.pause(d, t); }
  bool consoleClosed() const override { return host_.consoleClosed(); }
  // This answer and `endingSignal` are fixed at construction and do not change when the run ends.
  // Keys still come from the wrapped host, whose script decides when the guide stops; these two
  // only say why.
  bool connectionLost() const override { return lost_; }
  int endingSignal() const override { return signal_; }
  void restoreStartMode(const DisplayState& d, std::string_view report) override {
    host_.restoreStartMode(d, report);
  }

 private:
  HeadlessPlatform& host_;
  int signal_;
  bool lost_;
};

class ExitStatusTest : public test::TempDirTest {
 protected:
  // Copies to bare names, so the files land in the working directory, where the guide looks for
  // them. `copy_file` throws when the target exists, so neither file may be there already.
  void copyDataFiles() {
    const std::filesystem::path data = RIVUK_DATA_DIR;
    for (const char* name : {"TIMEOUT.DAT", "SPRTTITL.PIC"}) {
      std::filesystem::copy_file(data / name, name);
    }
  }
  // Runs the whole guide once and returns its exit status. `keys` must be a valid script. Each
  // call builds a fresh host, so nothing typed or shown carries over between runs; only the files
  // in the folder and `log` do.
  int run(const std::string& keys, int signal = 0, bool lost = false, std::FILE* log = nullptr,
          bool standardOutputIsConsole = true) {
    const auto script = parseKeyScript(keys);
    HeadlessPlatform host(script->keys, script->endPoll);
    host.setStandardOutputIsConsole(standardOutputIsConsole);
    EndedHost ended(host, signal, lost);
    return runGuide(ended, log);
  }
  // What `log` was given.
  static std::string written(std::FILE* log) {
    // Reads at most 4096 bytes from the start. The rewind is needed because the guide's writing
    // left the position at the end, and because a stream must be repositioned between writing and
    // reading. The text is then cut to the count `fread` gave.
    std::string text(4096, '\0');
    std::rewind(log);
    text.resize(std::fread(text.data(), 1, text.size(), log));
    return text;
  }
};

TEST_F(ExitStatusTest, EachEndingHasItsStatus) {
  struct Case {
    const char* what;
    bool dataFiles;
    const char* keys;
    int signal;
    bool lost;
    int status;
  };
  // A signal gives 128 plus its number, so SIGTERM (15) gives 143. The last two rows fix the
  // precedence: a failure keeps its 53 although a signal ended the prompt, and a lost connection
  // gives 1 although a signal is set as well.
  const Case cases[] = {
      {"a break answered at its prompt", true, "space ctrl+break space", 0, false, 0},
      {"the host's end (the script used up)", true, "space 7", 0, false, 0},
      {"SIGTERM from outside", true, "space", SIGTERM, false, 128 + SIGTERM},
      {"SIGHUP from outside", true, "space", SIGHUP, false, 128 + SIGHUP},
      {"a second SIGINT", true, "space", SIGINT, false, 128 + SIGINT},
      {"a failure answered at its prompt", false, "space", 0, false, 53},
      {"a failure keeps its code when a signal ends its prompt", false, "", SIGTERM, false, 53},
      {"a lost display connection", true, "space", SIGTERM, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier row may have left its copies, which would spoil a row that needs them absent and
    // make `copyDataFiles` throw. Removing a name that is not there is no error.
    for (const char* name : {"TIMEOUT.DAT", "SPRTTITL.PIC"}) std::filesystem::remove(name);
    if (c.dataFiles) copyDataFiles();
    EXPECT_EQ(run(c.keys, c.signal, c.lost), c.status);
  }
}

TEST_F(ExitStatusTest, AFailureShownOnTheDisplayGoesToTheLogAsOneLine) {
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(run("space", 0, false, log), 53);
  // Comparing all that was written, newline included, also shows that nothing else went to the
  // log.
  EXPECT_EQ(written(log), "File not found in line 32775 of module RIVUK    at address 0D2E:03A7\n");
  std::fclose(log);
}

TEST_F(ExitStatusTest, NothingGoesToTheLogForABreakOrAReportOnARedirectedOutput) {
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  // This run must come before the copying, since the missing files are what makes it fail. Both
  // runs share one log, so a line from either would show in the comparison at the end.
  EXPECT_EQ(run("space", 0, false, log, false), 53) << "the report went to standard output";
  copyDataFiles();
  EXPECT_EQ(run("space ctrl+break space", 0, false, log), 0);
  EXPECT_EQ(written(log), "");
  std::fclose(log);
}

TEST(JournalStreamTest, OnlyTheDescriptorOfTheNamedDeviceAndInodeIsTheJournal) {
  std::FILE* stream = std::tmpfile();
  // Both streams stay open together, so the second cannot be given the inode of the first.
  std::FILE* other = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(other, nullptr);
  struct stat status {};
  ASSERT_EQ(::fstat(fileno(stream), &status), 0);
  // The name is the device and inode numbers in decimal with a colon between: device 8 and inode
  // 42 give "8:42".
  const std::string named = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  EXPECT_TRUE(isJournalStream(named.c_str(), fileno(stream)));
  EXPECT_FALSE(isJournalStream(named.c_str(), fileno(other)));
  EXPECT_FALSE(isJournalStream(named.c_str(), -1));
  // Two of these values begin with the stream's true name, so a reader that stopped at the first
  // good match and ignored the rest would wrongly accept them.
  for (const std::string& value : {std::string(), std::string("12"), named + ":3", named + "x",
                                   std::string("x:y"), ":" + std::to_string(status.st_ino)}) {
    EXPECT_FALSE(isJournalStream(value.c_str(), fileno(stream))) << '"' << value << '"';
  }
  EXPECT_FALSE(isJournalStream(nullptr, fileno(stream)));
  std::fclose(stream);
  std::fclose(other);
}

}  // namespace
}  // namespace rivuk
