#pragma once
// The in-memory back-end: keys come from a script ("at poll N, this key event"), nothing is
// paced, and the display state is left for the caller to read cell by cell. Asked for the
// polls until a key arrives, it answers from the script at once: every poll up to the next
// scripted key (or the bound) passes in one call. When the polls run past the end of the
// script the host has ended, so no test can hang in a wait.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/folder_files.h"
#include "platform/output_spill.h"
#include "platform/platform.h"

namespace rivuk {

struct ScriptedKey {
  std::uint64_t poll;  // delivered just before this poll (1 is the first poll) takes the queue
  InputEvent event;    // a key, or a tap on the grid
};

class HeadlessPlatform final : public Platform {
 public:
  // Polls up to `lastPoll` run; the next one ends the run. Events must be in poll order.
  HeadlessPlatform(std::vector<ScriptedKey> script, std::uint64_t lastPoll);

  PollResult poll(const DisplayState& display, KeyIntercept& intercept,
                  std::uint64_t maxPolls) override;
  void deliver(KeySink& keys) override;
  void discardKeys() override { arrived_.clear(); }
  DataFiles& dataFiles() override { return *files_; }
  bool canShowGraphics() const override { return graphics_; }
  bool standardInputIsConsole() const override { return stdinConsole_; }
  bool standardOutputIsConsole() const override { return stdoutConsole_; }
  void writeStandardOutput(std::string_view bytes) override;
  void pause(const DisplayState&, std::chrono::milliseconds duration) override;
  bool consoleClosed() const override { return closed_; }
  void restoreStartMode(const DisplayState& display, std::string_view unreadReport) override;

  // Settings a test may change before the run.
  void setCanShowGraphics(bool value) { graphics_ = value; }
  void setStandardInputIsConsole(bool value) { stdinConsole_ = value; }
  void setStandardOutputIsConsole(bool value) { stdoutConsole_ = value; }
  void setConsoleClosed(bool value) { closed_ = value; }
  // The data files come from `files` (in memory, say) in place of the working folder; they
  // must outlive the run.
  void serveFiles(DataFiles& files) { files_ = &files; }
  // Whether redirected output also goes to the process's own standard output (the program
  // run headless); it is always recorded.
  void setForwardStandardOutput(bool value) { forwardStdout_ = value; }
  // Lets one poll pass per call whatever the bound, as a display polling slot by slot does:
  // the waits must come out the same either way.
  void setOnePollAtATime(bool value) { onePollAtATime_ = value; }
  // Extends the run: more events (after those already given) and a later last poll.
  void append(const std::vector<ScriptedKey>& events, std::uint64_t lastPoll);

  // What the run did.
  std::uint64_t polls() const { return polls_; }
  std::chrono::milliseconds paused() const { return paused_; }
  const std::string& standardOutput() const { return stdout_; }
  bool restored() const { return restored_; }
  // The display as it was just before the start mode was restored.
  const DisplayState& finalDisplay() const { return finalDisplay_; }
  // The report that the restore was handed, as no prompt held it for a reader.
  const std::string& unreadReport() const { return unreadReport_; }

 private:
  // The process's own standard output and error, through the C library.
  struct ProcessStreams final : OutputSpill::Streams {
    std::size_t toOutput(std::string_view bytes) override;
    std::size_t toError(std::string_view bytes) override;
  };

  std::vector<ScriptedKey> script_;
  std::size_t next_ = 0;
  std::vector<InputEvent> arrived_;  // what the last poll brought, for the queue
  FolderFiles folder_;
  DataFiles* files_ = &folder_;
  std::uint64_t lastPoll_;
  std::uint64_t polls_ = 0;
  std::chrono::milliseconds paused_{0};
  std::string stdout_;
  bool graphics_ = true;
  bool stdinConsole_ = true;
  bool stdoutConsole_ = true;
  bool closed_ = false;
  bool forwardStdout_ = false;
  bool onePollAtATime_ = false;
  bool restored_ = false;
  ProcessStreams streams_;
  OutputSpill spill_;  // what the forwarded standard output cannot take, to standard error
  DisplayState finalDisplay_;
  std::string unreadReport_;
};

}  // namespace rivuk
