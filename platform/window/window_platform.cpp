#include "platform/window/window_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/break_request.h"
#include "platform/key_backlog.h"
#include "platform/pacer.h"
#include "platform/window/window_screen.h"
#include "platform/window/window_signals.h"

namespace rivuk {
namespace {

// Standard input or output counts as redirected away from the console when it is a file or
// a pipe, as a shell redirection makes it. A terminal, /dev/null or a log socket (as a
// desktop launcher leaves them) does not: then the window is the console.
bool redirected(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

class WindowPlatform final : public Platform {
 public:
  explicit WindowPlatform(std::unique_ptr<WindowScreen> screen) : screen_(std::move(screen)) {}

  // Hands a changed display to the window, sleeps until the poll is due (or a key comes),
  // and feeds the keystrokes and presses that came to the keyboard, in order: one poll at a
  // time, whatever the bound. A closed window ends the host.
  PollResult poll(const DisplayState& display, KeySink& keys, std::uint64_t) override {
    show(display);
    const auto due = pacer_.nextDue(WindowScreen::Clock::now());
    screen_->waitForKeys(due);
    if (screen_->closed()) return PollResult::ended();
    backlog_.release(keys);
    screen_->takeKeys(keys_);
    for (const InputEvent& event : keys_) backlog_.take(event, keys);
    keys_.clear();
    return PollResult::passed(1);
  }

  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return !redirected(STDIN_FILENO); }
  bool standardOutputIsConsole() const override { return !redirected(STDOUT_FILENO); }

  void writeStandardOutput(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Keys typed meanwhile stay waiting; the ending drops them before it asks for a key.
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override {
    show(display);
    const auto end = WindowScreen::Clock::now() + duration;
    while (WindowScreen::Clock::now() < end && !consoleClosed()) screen_->waitForKeys(end);
  }

  bool consoleClosed() const override { return screen_->closed() || WindowSignals::endRequested(); }

  bool connectionLost() const override { return screen_->connectionLost(); }

  // The window goes, and the host's own display is back.
  void restoreStartMode(const DisplayState&) override {
    screen_->close();
    if (screen_->connectionLost() && !reportedLoss_) {
      reportedLoss_ = true;
      const char* display = std::getenv("DISPLAY");
      const std::string report = "rivuk: the connection to the display " +
                                 std::string(display ? display : "") +
                                 " was lost; the guide has ended\n";
      [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, report.data(), report.size());
    }
  }

 private:
  void show(const DisplayState& display) {
    if (display.version == shownVersion_) return;
    shownVersion_ = display.version;
    screen_->show(display);
  }

  std::unique_ptr<WindowScreen> screen_;
  PollPacer pacer_;
  bool reportedLoss_ = false;
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  std::vector<InputEvent> keys_;
  KeyBacklog backlog_;  // what a paste brings beyond the type-ahead queue
};

}  // namespace

std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error) {
  auto screen = WindowScreen::open(
      options.fullScreen, options.raiseBreak ? options.raiseBreak : &raiseBreakRequest, error);
  if (!screen) return nullptr;
  return std::make_unique<WindowPlatform>(std::move(screen));
}

}  // namespace rivuk
