#include "platform/window/window_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/break_request.h"
#include "platform/busy_look.h"
#include "platform/host/folder_files.h"
#include "platform/host/standard_output.h"
#include "platform/key_backlog.h"
#include "platform/cp437.h"
#include "platform/poll_sleeper.h"
#include "platform/window/window_screen.h"
#include "platform/window/window_signals.h"

namespace rivuk {
namespace {

// Standard output counts as redirected away from the console when it is a file or a pipe, as
// a shell redirection makes it. A terminal, /dev/null or a log socket (as a desktop launcher
// or a service manager leaves them) does not: then the window is the console. Standard input
// never brings the window its keys, so the window is the console whatever that is: a script
// that drives the window ends it with a key at the prompt, by closing it, or by SIGTERM.
bool redirected(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

// The name of a signal that ends the guide, for the journal.
std::string signalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "signal " + std::to_string(signal);
  }
}

// What a signal's ending leaves of the console output: the break it raised is written at the
// cursor after everything else, with no line end before it, so it is what follows the last
// line end (a failure's report ends in one). Said in words instead, it is dropped here.
std::string_view withoutSignalledBreak(std::string_view output) {
  const std::size_t lineEnd = output.rfind('\n');
  return lineEnd == std::string_view::npos ? std::string_view{} : output.substr(0, lineEnd + 1);
}

class WindowPlatform final : public Platform, private PollSleeper::Host {
 public:
  using Clock = PollSleeper::Clock;
  // How long a redirected standard output may take to take the report before standard error
  // gets the rest, and standard error to take what the ending writes there.
  static constexpr std::chrono::milliseconds kReportWriteLimit{1000};

  explicit WindowPlatform(std::unique_ptr<WindowScreen> screen) : screen_(std::move(screen)) {}

  // Hands a changed display to the window, and sleeps until a key or press, a signal, the
  // window's closing or the last poll the caller lets pass (see PollSleeper); the keys and
  // presses wait for deliver() in order. A closed window ends the host.
  PollResult poll(const DisplayState& display, KeyIntercept& intercept,
                  std::uint64_t maxPolls) override {
    show(display);
    const PollResult result = sleeper_.poll(*this, intercept, maxPolls);
    busyLook_.looked(Clock::now());
    return result;
  }
  void deliver(KeySink& keys) override { backlog_.release(keys); }
  void discardKeys() override { backlog_.clear(); }
  // The SDL thread has gone on taking key events during the read: those that have come pass
  // the intercept, as the next poll would take them (which, more than a slot late by then,
  // takes everything that has come).
  void lookForBreak(const DisplayState&, KeyIntercept& intercept) override {
    const Clock::time_point now = Clock::now();
    if (busyLook_.due(now)) takeKeysArrivedBy(now, intercept);
  }

  DataFiles& dataFiles() override { return files_; }
  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return true; }
  bool standardOutputIsConsole() const override { return !redirected(STDOUT_FILENO); }

  // What standard output cannot take goes to standard error.
  void writeStandardOutput(std::string_view bytes) override { standardOutput_.write(bytes); }

  // Keys typed meanwhile stay waiting; the ending drops them before it asks for a key.
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override {
    show(display);
    const auto end = WindowScreen::Clock::now() + duration;
    while (WindowScreen::Clock::now() < end && !consoleClosed()) screen_->sleepUntil(end);
  }

  bool consoleClosed() const override { return screen_->closed() || WindowSignals::endRequested(); }

  bool connectionLost() const override { return screen_->connectionLost(); }
  int endingSignal() const override { return signalOf(WindowSignals::ending()); }

  // The window goes, and the host's own display is back. What the window showed of the
  // report that no key prompt held for someone to read goes to standard error. An ending by a
  // signal from outside (systemctl stop or restart) is said in words, "rivuk: ended by
  // SIGTERM", in place of the "*Break*" the signal raised on the screen, so that the journal
  // does not read as if someone had pressed Ctrl+Break.
  void restoreStartMode(const DisplayState&, std::string_view unreadReport) override {
    screen_->close();
    const int signal = endingSignal();
    if (signal != 0) unreadReport = withoutSignalledBreak(unreadReport);
    if (!reportShown_ && (!unreadReport.empty() || signal != 0)) {
      reportShown_ = true;
      toStandardError(consoleTextUtf8(unreadReport, "\n"));
      if (signal != 0) toStandardError("rivuk: ended by " + signalName(signal) + "\n");
    }
    if (screen_->connectionLost() && !reportedLoss_) {
      reportedLoss_ = true;
      const char* display = std::getenv("DISPLAY");
      const std::string report =
          screen_->windowDestroyed()
              ? std::string(
                    "rivuk: the window was destroyed by another program; the guide "
                    "has ended\n")
              : "rivuk: the connection to the display " + std::string(display ? display : "") +
                    " was lost; the guide has ended\n";
      toStandardError(report);
    }
  }

 private:
  static void toStandardError(std::string_view bytes) {
    writeWithin(STDERR_FILENO, bytes, kReportWriteLimit);
  }

  void show(const DisplayState& display) {
    if (display.version == shownVersion_) return;
    shownVersion_ = display.version;
    screen_->show(display);
  }

  // What the sleeping poll needs of the window.
  Clock::time_point now() const override { return Clock::now(); }
  bool sleepUntil(Clock::time_point until) override { return screen_->sleepUntil(until); }
  std::optional<Clock::time_point> oldestKeyArrival() const override {
    // Keys held back for a full queue are offered to it again by the next poll.
    if (!backlog_.empty()) return Clock::time_point::min();
    return screen_->oldestKeyArrival();
  }
  void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& intercept) override {
    // Within the backlog's bound: what it has no room for stays with the screen.
    screen_->takeKeysArrivedBy(by, keys_, backlog_.room());
    for (const InputEvent& event : keys_) backlog_.take(event, intercept);
    keys_.clear();
  }
  bool closed() const override { return screen_->closed(); }
  bool takeContinued() override { return WindowSignals::takeContinued(); }

  std::unique_ptr<WindowScreen> screen_;
  PollSleeper sleeper_;
  bool reportedLoss_ = false;
  bool reportShown_ = false;  // the unread report has gone to standard error
  StandardOutput standardOutput_{kReportWriteLimit};  // redirected: the report goes there
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  BusyLook busyLook_;  // the keys looked at by a poll or lookForBreak
  std::vector<InputEvent> keys_;
  KeyBacklog backlog_;  // what a paste brings beyond the type-ahead queue
  FolderFiles files_;
};

}  // namespace

std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error) {
  auto screen = WindowScreen::open(
      options.fullScreen, options.raiseBreak ? options.raiseBreak : &raiseBreakRequest, error);
  if (!screen) return nullptr;
  return std::make_unique<WindowPlatform>(std::move(screen));
}

}  // namespace rivuk
