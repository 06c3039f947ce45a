#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/busy_look.h"
#include "platform/ending_rule.h"
#include "platform/host/folder_files.h"
#include "platform/host/standard_output.h"
#include "platform/host/wait_span.h"
#include "platform/poll_sleeper.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminfo_keys.h"

namespace rivuk {
namespace {

class TerminalPlatform final : public Platform {
 public:
  // How long the start waits for the terminal to answer what it was asked: the answer to the
  // last question ends it, at once on any terminal nearby, and a slow link may take up to
  // this. Meanwhile an answer may come in pieces, each as late as it likes: the key decoder
  // keeps its bytes from becoming keys. Whole answers that come later still are known to the
  // decoder too and never become keys.
  static constexpr std::chrono::milliseconds kProbeWait{1000};
  // How long the ending waits for the terminal (and a redirected standard output) to take
  // what it still has to write; then it gives up and restores what it can without writing.
  static constexpr std::chrono::milliseconds kEndingWriteLimit{1000};

  explicit TerminalPlatform(std::unique_ptr<TerminalSession> session, const char* term);
  ~TerminalPlatform() override { restoreTerminal(); }

  bool start(std::string& error);

  // Sleeps until a key, a signal, the Escape timeout, a blink phase (while a blinking cell is
  // shown) or the last of `maxPolls` slots is due, and says how many slots passed.
  PollResult poll(const DisplayState& display, KeyIntercept& intercept,
                  std::uint64_t maxPolls) override;
  void deliver(KeySink& keys) override { input_.deliver(keys); }
  void discardKeys() override { input_.discard(); }
  void lookForBreak(const DisplayState& display, KeyIntercept& intercept) override;
  DataFiles& dataFiles() override { return files_; }
  bool canShowGraphics() const override { return colors_; }
  bool standardInputIsConsole() const override { return ::isatty(STDIN_FILENO) == 1; }
  bool standardOutputIsConsole() const override { return ::isatty(STDOUT_FILENO) == 1; }
  // SIGPIPE is ignored: a reader that has gone, like one that stopped reading or a full disk,
  // sends the rest to standard error.
  void writeStandardOutput(std::string_view bytes) override { standardOutput_.write(bytes); }
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override;
  bool consoleClosed() const override;
  int endingSignal() const override;
  void restoreStartMode(const DisplayState& display, std::string_view unreadReport) override;

 private:
  using Clock = std::chrono::steady_clock;
  class Turn;

  void probe();
  void handleSignals();
  void present(const DisplayState& display);
  // Reads once what the terminal sent, its presses onto `turn`'s display; the terminal
  // hangs up when its input has ended.
  void read(const TerminalInput::Turn& turn);
  // Answers that came late may have changed the cells' size in pixels: the picture again.
  void takeLateAnswers(const DisplayState& display);
  void hangUp();
  // Waits up to `duration` for a signal; keys stay with the terminal.
  static void sleepFor(std::chrono::nanoseconds duration);
  // Gives the terminal back; `unreadReport` is written again once its screen is back.
  void restoreTerminal(std::string_view unreadReport = {}) noexcept;

  std::unique_ptr<TerminalSession> session_;
  std::string term_;
  TerminalScreen screen_;
  TerminalInput input_;
  PollSleeper sleeper_;
  TerminalModes modes_;
  bool colors_ = false;
  bool withoutColours_ = false;            // started on a terminal type without colours
  bool continued_ = false;                 // continued after a stop, not yet told to the sleeper
  bool signalled_ = false;                 // signals taken that the sleeper has not been woken for
  BusyLook busyLook_;                      // the input looked at by a poll or lookForBreak
  bool closed_ = false;                        // the terminal hung up or its input ended
  bool gone_ = false;                          // its input ended: the host has ended
  Ending ending_ = Ending::None;               // what the ending signals taken so far decide
  // Redirected, the report goes there; what it cannot take goes to standard error once the
  // terminal is given back, since standard error is most often the terminal itself.
  StandardOutput standardOutput_{kEndingWriteLimit, StandardOutput::Spill::AfterRestore};
  bool restored_ = false;
  FolderFiles files_;
};

// What the sleeping poll needs of the terminal for one turn: its sleep reads the input as it
// comes, the presses onto the turn's display, into the arrival queue that the turn's end
// takes from.
class TerminalPlatform::Turn final : public PollSleeper::Host {
 public:
  Turn(TerminalPlatform& platform, const DisplayState& display)
      : platform_(platform), display_(display) {}

  Clock::time_point now() const override { return Clock::now(); }
  bool sleepUntil(Clock::time_point until) override;
  std::optional<Clock::time_point> oldestKeyArrival() const override {
    return platform_.input_.oldestArrival();
  }
  void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& intercept) override {
    platform_.input_.takeArrivedBy(by, intercept);
    platform_.busyLook_.looked(Clock::now());
  }
  bool closed() const override { return platform_.gone_; }
  bool takeContinued() override {
    // The news may have come anywhere since the last look: drawing, reading input, asleep.
    if (TerminalSession::signalPending()) platform_.handleSignals();
    return std::exchange(platform_.continued_, false);
  }
  // The Escape timeout, and the next blink phase while a blinking cell is shown.
  Clock::time_point nextOwnWake() const override {
    const Clock::time_point blink = platform_.screen_.nextBlink(Clock::now());
    return std::min(platform_.input_.deadline().value_or(Clock::time_point::max()), blink);
  }
  void ownWakeDue(Clock::time_point now) override {
    platform_.input_.expire(now, input());
    platform_.present(display_);
  }

 private:
  TerminalInput::Turn input() const { return {display_, platform_.screen_.size()}; }

  TerminalPlatform& platform_;
  const DisplayState& display_;
};

EndingNewsSeen endingNews(const SignalRequests& requests) {
  return {requests.interrupts, requests.end, requests.hangUp};
}

}  // namespace

std::unique_ptr<Platform> openTerminalPlatform(std::string& error) {
  auto session = TerminalSession::open(error);
  if (!session) return nullptr;
  auto platform = std::make_unique<TerminalPlatform>(std::move(session), std::getenv("TERM"));
  if (!platform->start(error)) return nullptr;  // the destructor gives the terminal back
  return platform;
}

TerminalPlatform::TerminalPlatform(std::unique_ptr<TerminalSession> session, const char* term)
    : session_(std::move(session)), term_(term ? term : ""), screen_(session_->fd()) {}

bool TerminalPlatform::start(std::string& error) {
  TerminalSession::useUtf8Characters();
  auto canvas = TerminalCanvas::open(term_, screen_.windowSize(), error);
  if (!canvas) return false;
  term_ = canvas->term();
  // The entry the canvas has loaded; the terminal's quit character stops the guide.
  input_.useDecoder(KeyDecoder(currentTerminfoKeys(), session_->quitCharacter()));
  if (!session_->enterRawMode()) {
    error = std::string("the terminal's settings cannot be changed (") + std::strerror(errno) + ")";
    return false;
  }
  colors_ = canvas->colors();
  withoutColours_ = !colors_;
  if (!colors_) {
    // Only console output will be shown, at the cursor: nothing of the screen is taken over.
    screen_.useTeletype(canvas->wrapsAtRightEdge(), canvas->size().columns);
    return true;
  }
  // Each mode's way back is armed before the mode goes on.
  modes_ = startModes(*canvas);
  screen_.useCanvas(std::move(canvas));
  session_->setModes(modes_.on, modes_.off);
  screen_.send(modes_.on);

  probe();
  const TerminalFeatures& answered = input_.answered();
  const std::string more = addAnsweredModes(answered, modes_);
  screen_.usePicture(pictureProtocolFor(answered), answered.cellWidth, answered.cellHeight);
  screen_.useSynchronizedUpdate(answered.synchronizedUpdate);
  session_->setModes(modes_.on, modes_.off);
  screen_.send(more);
  // A terminal that did not understand the questions may have shown some of them as text.
  screen_.repaint();
  return true;
}

void TerminalPlatform::probe() {
  screen_.send(startQuestions(insideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), term_)));
  const auto deadline = Clock::now() + kProbeWait;
  screen_.flush(deadline, false);
  // A resize is taken at once; an ending ends the wait, and the guide at its first step.
  input_.awaitAnswers(session_->fd(), deadline, [this] {
    handleSignals();
    return closed_ || endsWithoutPrompt(ending_);
  });
}

int TerminalPlatform::endingSignal() const {
  return signalOf(afterNews(ending_, endingNews(TerminalSession::peekSignals())));
}

bool TerminalPlatform::consoleClosed() const {
  // Signals the guide has not looked at yet count too: the break may act before they are.
  return closed_ ||
         endsWithoutPrompt(afterNews(ending_, endingNews(TerminalSession::peekSignals())));
}

void TerminalPlatform::hangUp() {
  closed_ = true;
  gone_ = true;
  // The end of its input is the hang-up itself, whether SIGHUP came or not.
  ending_ = next(ending_, EndingNews::HangUp);
}

void TerminalPlatform::handleSignals() {
  if (!TerminalSession::signalPending()) return;
  const SignalRequests requests = TerminalSession::takeSignals();
  signalled_ = true;
  if (requests.resized && screen_.resize()) input_.awaitCellSize(Clock::now() + kProbeWait);
  if (requests.hangUp) closed_ = true;
  if (requests.continued) {
    continued_ = true;  // the count starts afresh
    screen_.redrawAfterStop();
  }
  // The handlers have raised the break already; what is left is how the ending goes.
  ending_ = afterNews(ending_, endingNews(requests));
}

void TerminalPlatform::read(const TerminalInput::Turn& turn) {
  if (input_.read(session_->fd(), turn) == TerminalInput::Read::Gone) {
    hangUp();
    return;
  }
  takeLateAnswers(turn.display);
}

void TerminalPlatform::takeLateAnswers(const DisplayState& display) {
  const TerminalFeatures& answered = input_.answered();
  // The poll may sleep long before it presents again.
  if (screen_.takeAnsweredCells(answered.cellWidth, answered.cellHeight)) present(display);
}

PollResult TerminalPlatform::poll(const DisplayState& display, KeyIntercept& intercept,
                                  std::uint64_t maxPolls) {
  // Keys typed during the start wait in the arrival queue stamped with their read time, as
  // every key: the first slots due after they came take them, at once, and a break among
  // them acts there.
  handleSignals();
  present(display);
  if (gone_) return PollResult::ended();
  Turn turn(*this, display);
  return sleeper_.poll(turn, intercept, maxPolls);
}

void TerminalPlatform::lookForBreak(const DisplayState& display, KeyIntercept& intercept) {
  if (!busyLook_.due(Clock::now())) return;
  // What has come since the last look, read as a poll reads, only with room for a whole read
  // (the terminal keeps the rest meanwhile); then everything that has arrived, the keys typed
  // while the start waited for the terminal's answers among them, passes the intercept.
  if (!closed_ && input_.roomForRead()) read({display, screen_.size()});
  input_.takeArrivedBy(Clock::now(), intercept);
}

bool TerminalPlatform::Turn::sleepUntil(Clock::time_point until) {
  TerminalPlatform& p = platform_;
  // Signals taken since the last sleep (while drawing, reading input) end it at once.
  if (std::exchange(p.signalled_, false)) return true;
  timespec wait{};
  const timespec* timeout = nullptr;
  if (until != Clock::time_point::max()) {
    wait = toTimespec(until - Clock::now());
    timeout = &wait;
  }
  // Nothing to read while the backlog has no room for a whole read besides what waits to
  // go in: only a signal or the time ends the sleep then.
  const bool reading = !p.closed_ && p.input_.roomForRead();
  pollfd pfd{p.session_->fd(), POLLIN, 0};
  const int ready = TerminalSession::wait(reading ? &pfd : nullptr, reading ? 1 : 0, timeout);
  // A signal that came as the sleep timed out (a stop that outlasted it, for one) is taken
  // as the news it is, as one that interrupted the sleep.
  if ((ready < 0 && errno == EINTR) || TerminalSession::signalPending()) {
    p.handleSignals();
    p.signalled_ = false;
    return true;
  }
  if (!reading || ready == 0) return false;
  if (ready < 0 || (pfd.revents & POLLIN) == 0) {
    p.hangUp();
    return true;
  }
  p.read(input());
  return p.gone_;
}

void TerminalPlatform::pause(const DisplayState& display, std::chrono::milliseconds duration) {
  present(display);
  const Clock::time_point end = Clock::now() + duration;
  // Keys typed meanwhile stay with the terminal for the next poll.
  while (!closed_ && !endsWithoutPrompt(ending_)) {
    const Clock::time_point now = Clock::now();
    if (now >= end) break;
    sleepFor(end - now);
    handleSignals();
  }
}

void TerminalPlatform::sleepFor(std::chrono::nanoseconds duration) {
  const timespec wait = toTimespec(duration);
  TerminalSession::wait(nullptr, 0, &wait);
}

void TerminalPlatform::present(const DisplayState& display) {
  if (restored_) return;
  screen_.present(display, consoleClosed());
  if (screen_.gone()) closed_ = true;
}

void TerminalPlatform::restoreStartMode(const DisplayState& display,
                                        std::string_view unreadReport) {
  // On a terminal without colour the console output stays: its last line end too.
  if (!restored_) screen_.finishTeletype(display);
  restoreTerminal(unreadReport);
}

void TerminalPlatform::restoreTerminal(std::string_view unreadReport) noexcept {
  if (restored_) return;
  restored_ = true;
  screen_.restore(modes_.off, unreadReport, Clock::now() + kEndingWriteLimit);
  session_->restore();
  // Standard error is where the terminal's own screen is back, or elsewhere.
  standardOutput_.releaseSpill();
  if (withoutColours_) writeWithin(STDERR_FILENO, noColoursAdvice(term_), kEndingWriteLimit);
}

}  // namespace rivuk
