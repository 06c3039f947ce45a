#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <variant>

#include "platform/cp437.h"
#include "platform/display_rules.h"
#include "platform/ending_rule.h"
#include "platform/host/standard_output.h"
#include "platform/host/wait_span.h"
#include "platform/key_backlog.h"
#include "platform/poll_sleeper.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/kitty_graphics.h"
#include "platform/terminal/teletype.h"
#include "platform/terminal/terminal_canvas.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_writer.h"
#include "platform/terminal/terminfo_keys.h"

namespace rivuk {
namespace {

class TerminalPlatform final : public Platform, private PollSleeper::Host {
 public:
  // How long the start waits for the terminal to answer what it was asked: the answer to the
  // last question ends it, at once on any terminal nearby, and a slow link may take up to
  // this. Meanwhile an answer may come in pieces, each as late as it likes: the key decoder
  // keeps its bytes from becoming keys. Whole answers that come later still are known to the
  // decoder too and never become keys.
  static constexpr std::chrono::milliseconds kProbeWait{1000};
  // The most bytes one read takes. The terminal is read only while the key backlog has room
  // for that many keys (no byte makes more than one), also during the start; the kernel and
  // the terminal keep the rest meanwhile, and no key is dropped.
  static constexpr std::size_t kReadSize = 4096;
  // How long the ending waits for the terminal (and a redirected standard output) to take
  // what it still has to write; then it gives up and restores what it can without writing.
  static constexpr std::chrono::milliseconds kEndingWriteLimit{1000};

  explicit TerminalPlatform(std::unique_ptr<TerminalSession> session, const char* term);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  bool start(std::string& error);

  // Sleeps until a key, a signal, the Escape timeout, a blink phase (while a blinking cell is
  // shown) or the last of `maxPolls` slots is due, and says how many slots passed.
  PollResult poll(const DisplayState& display, KeyIntercept& intercept,
                  std::uint64_t maxPolls) override;
  void deliver(KeySink& keys) override { backlog_.release(keys); }
  void discardKeys() override { backlog_.clear(); }
  void lookForBreak(const DisplayState& display, KeyIntercept& intercept) override;
  bool canShowGraphics() const override { return colors_; }
  bool standardInputIsConsole() const override;
  bool standardOutputIsConsole() const override;
  void writeStandardOutput(std::string_view bytes) override;
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override;
  bool consoleClosed() const override;
  int endingSignal() const override;
  void restoreStartMode(const DisplayState& display, std::string_view unreadReport) override;

 private:
  using Clock = std::chrono::steady_clock;

  void probe();
  void handleSignals();
  void resize();
  void present(const DisplayState& display);
  // Sends what has been queued; false while the terminal has not taken it all.
  bool sendFrame();
  // Sends `bytes`, then the cells of the frame painted last and afterCells_, as far as the
  // terminal takes them; what it has not taken yet follows at the next present.
  void sendCells(std::string bytes);
  // What the sleeping poll needs of the terminal, for the turn of `turnDisplay_` and
  // `turnIntercept_`. Its sleep reads the input as it comes, holding its keys at once.
  Clock::time_point now() const override { return Clock::now(); }
  bool sleepUntil(Clock::time_point until) override;
  std::optional<Clock::time_point> oldestKeyArrival() const override { return keysSince_; }
  void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& intercept) override;
  bool closed() const override { return gone_; }
  bool takeContinued() override;
  // The Escape timeout, and the next blink phase while a blinking cell is shown.
  Clock::time_point nextOwnWake() const override;
  void ownWakeDue(Clock::time_point now) override;
  // Keys have come (the oldest at `at`) that the turn's last poll takes.
  void keysCame(Clock::time_point at);
  // Waits up to `duration` for a signal; keys stay with the terminal.
  void sleepFor(std::chrono::nanoseconds duration);
  // The cell size in pixels; true when the window size gave it, false when it is the one the
  // terminal answered (or none).
  bool measureCells();
  // An answer that came after the start stopped waiting: true when it changed the size of
  // the cells in pixels, so that the picture must be composed again.
  bool takeLateAnswer(std::string_view answer);
  // Reads what the terminal sent, as much as the backlog has room for, and holds its keys
  // and presses; false once the terminal is gone.
  bool readInput(const DisplayState& display, KeyIntercept& intercept);
  // Input as keys and presses; answers to the start's questions that come late are set aside.
  void decode(const DisplayState& display, std::span<const std::uint8_t> bytes,
              KeyIntercept& intercept);
  // The keys and presses decoded so far, through the intercept into the backlog.
  void hold(const DisplayState& display, KeyIntercept& intercept);
  // The cell of `display` a mouse report presses, as the terminal shows it now: left-button
  // presses only.
  std::optional<GridPress> pressOf(const DisplayState& display, const PointerEvent& pointer) const;
  void hangUp();
  bool blinkVisible(Clock::time_point now) const;
  // Gives the terminal back; `unreadReport` is written again once its screen is back.
  void restoreTerminal(std::string_view unreadReport = {}) noexcept;

  std::unique_ptr<TerminalSession> session_;
  TerminalWriter writer_;
  std::string term_;
  std::unique_ptr<TerminalCanvas> canvas_;  // none on a terminal without colour
  std::string modesOn_;
  std::string modesOff_;
  TeletypePosition teletype_;
  int teletypeWrap_ = 0;
  KeyDecoder decoder_;
  DecodedInput decoded_;
  KeyBacklog backlog_;
  PollSleeper sleeper_;
  Clock::time_point started_ = Clock::now();
  const DisplayState* turnDisplay_ = nullptr;  // what the poll under way shows
  KeyIntercept* turnIntercept_ = nullptr;      // what it shows the keys it reads
  // When the oldest key that the turn's last poll takes came; the earliest time point for
  // keys still held from before, which go as soon as a slot's period has begun.
  std::optional<Clock::time_point> keysSince_;
  bool continued_ = false;                 // continued after a stop, not yet told to the sleeper
  bool signalled_ = false;                 // signals taken that the sleeper has not been woken for
  Clock::time_point lastLook_ = started_;  // at the terminal's input: a poll or lookForBreak
  TerminalFeatures features_;
  ProbeReplies replies_;  // the answers, at the start and later
  bool colors_ = false;
  bool kittyKeyboardOn_ = false;
  // How the picture is drawn at full resolution: kitty graphics where answered, else sixel
  // where answered, else not (half blocks only).
  PictureProtocol protocol_ = PictureProtocol::HalfBlocks;
  CellPixels cellPixels_;  // unknown (also in a terminal too large in pixels to compose the
                           // picture for): a sixel picture stays in half blocks, a kitty one
                           // in the screen area's cells
  PictureShown pictureShown_;
  TerminalFrame presentedFrame_;
  std::string afterCells_;   // the picture's bytes that follow the cells still being sent
  bool updateOpen_ = false;  // a synchronized update has begun and not ended

  bool presentedOnce_ = false;
  std::uint64_t presentedVersion_ = 0;
  TerminalSize presentedSize_;
  bool presentedBlink_ = true;
  bool blinking_ = false;  // whether the presented version has blinking cells
  bool forceRepaint_ = false;

  bool closed_ = false;              // the terminal hung up or its input ended
  bool gone_ = false;                // its input ended: the host has ended
  Ending ending_ = Ending::None;     // what the ending signals taken so far decide
  // Redirected, the report goes there; what it cannot take goes to standard error once the
  // terminal is given back, since standard error is most often the terminal itself.
  StandardOutput standardOutput_{kEndingWriteLimit, StandardOutput::Spill::AfterRestore};
  bool withoutColours_ = false;  // started on a terminal type without colours
  bool restored_ = false;
};

// The kitty keyboard protocol: report keys without a legacy encoding (Pause among them) and
// keep the others as they are; and take that back again.
constexpr std::string_view kKittyKeyboardOn = "\x1b[>1u";
constexpr std::string_view kKittyKeyboardOff = "\x1b[<u";

// Mouse reports of presses and releases (mode 1000), in the SGR form that has no limit on
// the column (mode 1006); and both off again.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

// The guide's glyphs need a UTF-8 terminal; any locale that is not UTF-8 gets the C one that
// is, for character handling only (numbers keep reading in the C locale).
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The terminal's size, each side at most the largest the guide draws in, or none where it
// does not say.
TerminalSize windowSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return keptSize({size.ws_row, size.ws_col});
}

// The line a terminal without colours ends with, after its report: what to set instead.
std::string noColoursAdvice(const std::string& term) {
  return "rivuk: the terminal type TERM=" + term +
         " has no colours, which the guide needs; set TERM to a colour type of the terminal, "
         "such as TERM=xterm-256color\n";
}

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
    : session_(std::move(session)), writer_(session_->fd()), term_(term ? term : "") {}

TerminalPlatform::~TerminalPlatform() { restoreTerminal(); }

bool TerminalPlatform::start(std::string& error) {
  useUtf8Characters();
  canvas_ = TerminalCanvas::open(term_, windowSize(session_->fd()), error);
  if (!canvas_) return false;
  term_ = canvas_->term();
  // The entry the canvas has loaded; the terminal's quit character stops the guide.
  decoder_ = KeyDecoder(currentTerminfoKeys(), session_->quitCharacter());
  if (!session_->enterRawMode()) {
    error = std::string("the terminal's settings cannot be changed (") + std::strerror(errno) + ")";
    return false;
  }
  colors_ = canvas_->colors();
  withoutColours_ = !colors_;
  if (!colors_) {
    // Only console output will be shown, at the cursor: nothing of the screen is taken over.
    teletypeWrap_ = canvas_->wrapsAtRightEdge() ? 0 : canvas_->size().columns;
    canvas_.reset();
    return true;
  }
  // Each mode's way back is armed before the mode goes on.
  modesOn_ = canvas_->capability("smcup") + canvas_->capability("civis");
  modesOff_ = canvas_->capability("sgr0") + canvas_->capability("op") +
              canvas_->capability("cnorm") + canvas_->capability("rmcup");
  session_->setModes(modesOn_, modesOff_);
  writer_.send(modesOn_);

  probe();
  if (features_.kittyKeyboard) {
    modesOff_ = std::string(kKittyKeyboardOff) + modesOff_;
    modesOn_ += kKittyKeyboardOn;
    kittyKeyboardOn_ = true;
  }
  // Clicks and taps, where the terminal reports them; where it does not, nothing changes.
  modesOff_ = std::string(kMouseOff) + modesOff_;
  modesOn_ += kMouseOn;
  if (features_.kittyGraphics) {
    protocol_ = PictureProtocol::Kitty;
    modesOff_ = std::string(kKittyDeleteAllImages) + modesOff_;
  } else if (features_.sixel) {
    protocol_ = PictureProtocol::Sixel;
  }
  if (protocol_ != PictureProtocol::HalfBlocks) measureCells();
  // A frame cut short by the ending must not leave the terminal holding its output back.
  if (features_.synchronizedUpdate) modesOff_ = std::string(kEndSynchronizedUpdate) + modesOff_;
  session_->setModes(modesOn_, modesOff_);
  if (kittyKeyboardOn_) writer_.send(kKittyKeyboardOn);
  writer_.send(kMouseOn);
  // A terminal that did not understand the questions may have shown some of them as text.
  forceRepaint_ = true;
  return true;
}

void TerminalPlatform::probe() {
  writer_.send(startQuestions(insideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), term_)));
  const auto deadline = Clock::now() + kProbeWait;
  decoder_.awaitAnswers(deadline);
  writer_.flush(deadline, false);
  while (!replies_.features().answered) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    pollfd pfd{session_->fd(), POLLIN, 0};
    const timespec wait = toTimespec(deadline - now);
    const int ready = TerminalSession::wait(&pfd, 1, &wait);
    if (ready < 0 && errno == EINTR) {
      // A resize is taken at once; an ending ends the wait, and the guide at its first step.
      handleSignals();
      if (closed_ || endsWithoutPrompt(ending_)) break;
      continue;
    }
    if (ready <= 0) continue;
    std::uint8_t buffer[512];
    if (backlog_.room() < sizeof buffer) {
      // No room for the keys typed meanwhile: they stay with the terminal, and so do the
      // answers behind them.
      sleepFor(deadline - now);
      continue;
    }
    const ssize_t n = ::read(session_->fd(), buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;  // the terminal is gone; the first poll finds out again
    decoded_.clear();
    decoder_.feed(std::span(buffer, static_cast<std::size_t>(n)), Clock::now(), decoded_);
    for (const DecodedEvent& event : decoded_) {
      if (const auto* answer = std::get_if<TerminalAnswer>(&event)) {
        replies_.take(answer->text);
      } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
        // The intercept sees it at the first poll, the keyboard's queue after it.
        backlog_.holdUnseen(*key);
      }
    }
  }
  // The last answer is in, or the wait is over: what of an answer is still open then is
  // dropped when its wait runs out, at the deadline; bytes after the last answer are keys.
  if (replies_.features().answered) decoder_.answersIn();
  features_ = replies_.features();
}

void TerminalPlatform::decode(const DisplayState& display, std::span<const std::uint8_t> bytes,
                              KeyIntercept& intercept) {
  // A few hundred bytes at a time, so that what is decoded but not yet held stays small.
  constexpr std::size_t kSlice = 256;
  const Clock::time_point now = Clock::now();
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kSlice);
    decoded_.clear();
    decoder_.feed(bytes.first(n), now, decoded_);
    hold(display, intercept);
    bytes = bytes.subspan(n);
  }
}

void TerminalPlatform::hold(const DisplayState& display, KeyIntercept& intercept) {
  const Clock::time_point now = Clock::now();
  // Answers the start did not wait for are no keys; a cell size among them is taken.
  bool cellsChanged = false;
  for (const DecodedEvent& event : decoded_) {
    if (const auto* answer = std::get_if<TerminalAnswer>(&event)) {
      cellsChanged = takeLateAnswer(answer->text) || cellsChanged;
      continue;
    }
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      backlog_.take(*key, intercept);
      keysCame(now);
    } else if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
      if (const auto cell = pressOf(display, *pointer)) {
        backlog_.take(*cell, intercept);
        keysCame(now);
      }
    }
  }
  decoded_.clear();
  if (cellsChanged) present(display);  // the poll may sleep long before it presents again
}

std::optional<GridPress> TerminalPlatform::pressOf(const DisplayState& display,
                                                   const PointerEvent& pointer) const {
  // Releases, the other buttons, the wheel (64 and up) and motion press nothing.
  if (pointer.button != 0 || pointer.released || pointer.motion) return std::nullopt;
  const TerminalSize size = canvas_ ? canvas_->size() : TerminalSize{};
  return gridCellAt(display, size, pointer.row, pointer.column);
}

int TerminalPlatform::endingSignal() const {
  return signalOf(afterNews(ending_, endingNews(TerminalSession::peekSignals())));
}

bool TerminalPlatform::consoleClosed() const {
  // Signals the guide has not looked at yet count too: the break may act before they are.
  return closed_ ||
         endsWithoutPrompt(afterNews(ending_, endingNews(TerminalSession::peekSignals())));
}

bool TerminalPlatform::standardInputIsConsole() const { return ::isatty(STDIN_FILENO) == 1; }
bool TerminalPlatform::standardOutputIsConsole() const { return ::isatty(STDOUT_FILENO) == 1; }

void TerminalPlatform::writeStandardOutput(std::string_view bytes) {
  // SIGPIPE is ignored: a reader that has gone, like one that stopped reading or a full disk,
  // sends the rest to standard error.
  standardOutput_.write(bytes);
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
  if (requests.resized) resize();
  if (requests.hangUp) closed_ = true;
  if (requests.continued) continued_ = true;  // the count starts afresh
  if (requests.continued && canvas_) {
    // The modes are on again; the screen may have been drawn over while the guide was
    // stopped, and the rest of a frame cut short would start in the middle of a sequence.
    writer_.discard();
    forceRepaint_ = true;
    pictureShown_ = {};
  }
  // The handlers have raised the break already; what is left is how the ending goes.
  ending_ = afterNews(ending_, endingNews(requests));
}

void TerminalPlatform::resize() {
  const TerminalSize size = windowSize(session_->fd());
  if (size.rows <= 0 || size.columns <= 0) return;
  if (!canvas_) {
    if (teletypeWrap_ > 0) teletypeWrap_ = size.columns;
    return;
  }
  canvas_->resize(size);
  if (protocol_ != PictureProtocol::HalfBlocks) {
    // Where the window size has no pixels, the cells may have changed all the same (a font
    // changed): the terminal is asked again, and its answer comes as input.
    if (!measureCells()) writer_.send(kCellSizeQuery);
  }
  forceRepaint_ = true;
}

bool TerminalPlatform::takeLateAnswer(std::string_view answer) {
  replies_.take(answer);
  const TerminalFeatures& answered = replies_.features();
  if (answered.cellWidth == features_.cellWidth && answered.cellHeight == features_.cellHeight) {
    return false;
  }
  features_.cellWidth = answered.cellWidth;
  features_.cellHeight = answered.cellHeight;
  if (protocol_ == PictureProtocol::HalfBlocks) return false;
  const CellPixels before = cellPixels_;
  measureCells();
  if (cellPixels_ == before) return false;
  forceRepaint_ = true;  // the picture again, at its new size
  return true;
}

bool TerminalPlatform::measureCells() {
  // The window size in pixels where the terminal gives it, else the cell size it answered;
  // either only as far as the picture is composed for the cells drawn in.
  winsize size{};
  CellPixels cells;
  if (::ioctl(session_->fd(), TIOCGWINSZ, &size) == 0) {
    cells = cellPixelsFrom(size.ws_xpixel, size.ws_ypixel, size.ws_col, size.ws_row);
  }
  const bool fromWindow = cells.known();
  if (!fromWindow) cells = cellPixelsFrom(features_.cellWidth, features_.cellHeight, 1, 1);
  cellPixels_ = pictureCells(cells, canvas_->size());
  return fromWindow;
}

bool TerminalPlatform::readInput(const DisplayState& display, KeyIntercept& intercept) {
  std::uint8_t buffer[kReadSize];
  const ssize_t n = ::read(session_->fd(), buffer, sizeof buffer);
  if (n > 0) {
    decode(display, std::span(buffer, static_cast<std::size_t>(n)), intercept);
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;  // end of input or EIO: the terminal has gone away
}

PollResult TerminalPlatform::poll(const DisplayState& display, KeyIntercept& intercept,
                                  std::uint64_t maxPolls) {
  // Keys typed during the start come with the first poll; a break among them acts there.
  // Keys still held from before go with the first slot whose period has begun.
  backlog_.intercept(intercept);
  if (!backlog_.empty()) keysCame(Clock::time_point::min());
  handleSignals();
  present(display);
  if (gone_) return PollResult::ended();
  turnDisplay_ = &display;
  turnIntercept_ = &intercept;
  const PollResult result = sleeper_.poll(*this, intercept, maxPolls);
  turnDisplay_ = nullptr;
  turnIntercept_ = nullptr;
  return result;
}

bool TerminalPlatform::takeContinued() {
  // The news may have come anywhere since the last look: drawing, reading input, asleep.
  if (TerminalSession::signalPending()) handleSignals();
  return std::exchange(continued_, false);
}

void TerminalPlatform::keysCame(Clock::time_point at) {
  if (!keysSince_ || at < *keysSince_) keysSince_ = at;
}

void TerminalPlatform::takeKeysArrivedBy(Clock::time_point, KeyIntercept&) {
  // The keys passed the intercept as they were read, and all came before the slot that ends
  // the turn was due; they wait in the backlog for deliver().
  keysSince_.reset();
  lastLook_ = Clock::now();
}

TerminalPlatform::Clock::time_point TerminalPlatform::nextOwnWake() const {
  Clock::time_point wake = Clock::time_point::max();
  if (const auto escape = decoder_.deadline()) wake = *escape;
  if (blinking_) wake = std::min(wake, started_ + nextBlinkToggle(Clock::now() - started_));
  return wake;
}

void TerminalPlatform::ownWakeDue(Clock::time_point now) {
  decoder_.expire(now, decoded_);
  hold(*turnDisplay_, *turnIntercept_);
  present(*turnDisplay_);
}

void TerminalPlatform::lookForBreak(const DisplayState& display, KeyIntercept& intercept) {
  const Clock::time_point now = Clock::now();
  if (now - lastLook_ < kBusyLookInterval) return;
  lastLook_ = now;
  // Keys typed while the start waited for the terminal's answers, then what has come since;
  // as a poll reads, only with room for a whole read (the terminal keeps the rest meanwhile).
  backlog_.intercept(intercept);
  if (closed_ || backlog_.room() < kReadSize) return;
  if (!readInput(display, intercept)) hangUp();
}

bool TerminalPlatform::sleepUntil(Clock::time_point until) {
  // Signals taken since the last sleep (while drawing, reading input) end it at once.
  if (std::exchange(signalled_, false)) return true;
  timespec wait{};
  const timespec* timeout = nullptr;
  if (until != Clock::time_point::max()) {
    wait = toTimespec(until - Clock::now());
    timeout = &wait;
  }
  // Nothing to read while the backlog has no room for a whole read: only a signal or the
  // time ends the sleep then.
  const bool reading = !closed_ && backlog_.room() >= kReadSize;
  pollfd pfd{session_->fd(), POLLIN, 0};
  const int ready = TerminalSession::wait(reading ? &pfd : nullptr, reading ? 1 : 0, timeout);
  // A signal that came as the sleep timed out (a stop that outlasted it, for one) is taken
  // as the news it is, as one that interrupted the sleep.
  if ((ready < 0 && errno == EINTR) || TerminalSession::signalPending()) {
    handleSignals();
    signalled_ = false;
    return true;
  }
  if (!reading || ready == 0) return false;
  if (ready < 0 || (pfd.revents & POLLIN) == 0 || !readInput(*turnDisplay_, *turnIntercept_)) {
    hangUp();
    return true;
  }
  return false;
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

bool TerminalPlatform::blinkVisible(Clock::time_point now) const {
  return blinkPhaseAt(now - started_) == BlinkPhase::On;
}

void TerminalPlatform::present(const DisplayState& display) {
  if (restored_ || writer_.gone()) return;
  // A terminal that has not taken the last frame yet pauses the drawing.
  if (!sendFrame()) return;
  if (!canvas_) {
    writer_.send(teletypeUpdate(display, teletype_, teletypeWrap_));
    sendFrame();
    return;
  }
  // A frame whose cells are still being sent goes on first.
  if (canvas_->drawing()) {
    sendCells({});
    if (canvas_->drawing()) return;
  }
  const TerminalSize size = canvas_->size();
  if (!presentedOnce_ || display.version != presentedVersion_) {
    blinking_ = showsBlinkingCells(display);
  }
  const bool visible = blinkVisible(Clock::now());
  const bool changed = !presentedOnce_ || forceRepaint_ || display.version != presentedVersion_ ||
                       size != presentedSize_ || (blinking_ && visible != presentedBlink_);
  if (!changed) return;
  const TerminalFrame frame = composeFrame(display, size, visible);
  canvas_->paint(frame);
  const PictureUpdate picture =
      composePicture(display, frame, protocol_, cellPixels_, pictureShown_,
                     forceRepaint_ || !(frame == presentedFrame_));
  if (forceRepaint_ || picture.redrawAllCells) canvas_->forceRepaint();
  afterCells_ = picture.afterCells;
  sendCells(picture.beforeCells);
  pictureShown_ = picture.shown;
  presentedFrame_ = frame;
  presentedOnce_ = true;
  presentedVersion_ = display.version;
  presentedSize_ = size;
  presentedBlink_ = visible;
  forceRepaint_ = false;
}

void TerminalPlatform::sendCells(std::string bytes) {
  // The whole frame in one write, where the terminal takes it; a border written cell by cell
  // in parts, each sent before the next is made. Bracketed as one update where the terminal
  // knows how, so that it never shows half of it.
  for (;;) {
    bytes += canvas_->update();
    const bool last = !canvas_->drawing();
    if (last) bytes += std::exchange(afterCells_, {});
    if (features_.synchronizedUpdate) {
      if (!bytes.empty() && !updateOpen_) {
        bytes.insert(0, kBeginSynchronizedUpdate);
        updateOpen_ = true;
      }
      if (last && updateOpen_) {
        bytes += kEndSynchronizedUpdate;
        updateOpen_ = false;
      }
    }
    writer_.send(bytes);
    bytes.clear();
    if (!sendFrame() || last) return;
  }
}

bool TerminalPlatform::sendFrame() {
  // The ending signals stop the wait at once; the drawing goes on where it was when the
  // terminal takes output again. Once the ending is under way, nothing waits here: the
  // ending gives the terminal its last second.
  const bool ending = consoleClosed();
  switch (writer_.flush(ending ? std::optional(Clock::now()) : std::nullopt, true)) {
    case TerminalWriter::Flushed::All: return true;
    case TerminalWriter::Flushed::Gone: closed_ = true; return false;
    case TerminalWriter::Flushed::Interrupted:
    case TerminalWriter::Flushed::TimedOut: return false;
  }
  return false;
}

void TerminalPlatform::restoreStartMode(const DisplayState& display,
                                        std::string_view unreadReport) {
  // On a terminal without colour the console output stays: its last line end too.
  if (!canvas_ && !restored_) writer_.send(teletypeUpdate(display, teletype_, teletypeWrap_));
  restoreTerminal(unreadReport);
}

void TerminalPlatform::restoreTerminal(std::string_view unreadReport) noexcept {
  if (restored_) return;
  restored_ = true;
  const Clock::time_point deadline = Clock::now() + kEndingWriteLimit;
  if (canvas_ && !modesOff_.empty()) {
    // To the bottom row first, for a terminal without an alternate screen to leave.
    std::string out = canvas_->cursorTo(canvas_->size().rows - 1, 0) + modesOff_;
    // Leaving the alternate screen takes the report away with it: where no prompt held it
    // for someone to read, it is written again on the terminal's own screen.
    out += consoleTextUtf8(unreadReport, "\r\n");
    writer_.send(out);
  }
  canvas_.reset();
  // What the terminal does not take within the limit is given up: a terminal that never reads
  // again must not hold the ending.
  writer_.flush(deadline, false);
  session_->restore();
  // Standard error is where the terminal's own screen is back, or elsewhere.
  standardOutput_.releaseSpill();
  if (withoutColours_) writeWithin(STDERR_FILENO, noColoursAdvice(term_), kEndingWriteLimit);
}

}  // namespace rivuk
