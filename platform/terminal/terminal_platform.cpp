#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

#include <chrono>
#include <map>
#include <optional>
#include <utility>

#include "platform/display_rules.h"
#include "platform/key_backlog.h"
#include "platform/pacer.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_colors.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_session.h"
#include "platform/pc_keys.h"
#include "platform/terminal/kitty_graphics.h"
#include "platform/terminal/terminfo_keys.h"

struct screen;

namespace rivuk {
namespace {

class TerminalPlatform final : public Platform {
 public:
  // How long the start waits for the terminal to answer what it was asked; answers that come
  // later still (a slow connection) are known to the key decoder and never become keys.
  static constexpr std::chrono::milliseconds kProbeWait{300};
  // The most bytes one read takes. The terminal is read only while the key backlog has room
  // for that many keys; the kernel keeps the rest meanwhile.
  static constexpr std::size_t kReadSize = 4096;

  explicit TerminalPlatform(std::unique_ptr<TerminalSession> session, const char* term);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  bool start(std::string& error);

  // One poll at a time, whatever the bound.
  PollResult poll(const DisplayState& display, KeySink& keys, std::uint64_t maxPolls) override;
  bool canShowGraphics() const override { return colors_; }
  bool standardInputIsConsole() const override;
  bool standardOutputIsConsole() const override;
  void writeStandardOutput(std::string_view bytes) override;
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override;
  bool consoleClosed() const override { return closed_ || endRequested_; }
  void restoreStartMode(const DisplayState& display) override;

 private:
  using Clock = std::chrono::steady_clock;

  void probe();
  void handleSignals();
  void resize();
  void present(const DisplayState& display);
  void paint(const TerminalFrame& frame);
  void measureCells();
  int pairFor(int foreground, int background);
  // Reads what the terminal sent and hands its keys on; false once the terminal is gone.
  bool readInput(KeySink& keys);
  // Input as keys; answers to the start's questions that come late are set aside.
  void decode(std::span<const std::uint8_t> bytes, KeySink& keys);
  void deliver(KeySink& keys);
  void hangUp();
  bool blinkVisible(Clock::time_point now) const;
  void restoreTerminal() noexcept;

  std::unique_ptr<TerminalSession> session_;
  std::string term_;
  FILE* output_ = nullptr;
  FILE* input_ = nullptr;
  screen* screen_ = nullptr;
  KeyDecoder decoder_;
  DecodedInput decoded_;
  KeyBacklog backlog_;
  PollPacer pacer_;
  Clock::time_point started_ = Clock::now();
  TerminalFeatures features_;
  std::vector<KeyEvent> typedWhileProbing_;
  ColorDepth depth_ = ColorDepth::Eight;
  bool colors_ = false;
  bool kittyKeyboardOn_ = false;
  // How the picture is drawn at full resolution: kitty graphics where answered, else sixel
  // where answered, else not (half blocks only).
  PictureProtocol protocol_ = PictureProtocol::HalfBlocks;
  CellPixels cellPixels_;  // unknown: a sixel picture stays in half blocks
  PictureShown pictureShown_;
  TerminalFrame presentedFrame_;
  std::map<std::pair<int, int>, int> pairs_;
  int pairLimit_ = 0;

  bool presentedOnce_ = false;
  std::uint64_t presentedVersion_ = 0;
  TerminalSize presentedSize_;
  bool presentedBlink_ = true;
  bool blinking_ = false;  // whether the presented version has blinking cells
  bool forceRepaint_ = false;

  bool closed_ = false;        // the terminal hung up or its input ended
  bool gone_ = false;          // its input ended: the host has ended
  bool endRequested_ = false;  // SIGTERM, or a second SIGINT: end without waiting for a key
  bool interrupted_ = false;   // a SIGINT has been handed on as a break
  bool restored_ = false;
};

// Terminal types tried, in order, when TERM names none that terminfo knows.
constexpr const char* kFallbackTerms[] = {"xterm-256color", "xterm", "vt100"};

// The kitty keyboard protocol: report keys without a legacy encoding (Pause among them) and
// keep the others as they are; and take that back again.
constexpr std::string_view kKittyKeyboardOn = "\x1b[>1u";
constexpr std::string_view kKittyKeyboardOff = "\x1b[<u";

// A terminal that says in COLORTERM that it takes 24-bit colour, under a terminal type whose
// entry does not, is given the direct-colour entry of its family where terminfo has one
// ("xterm-256color" becomes "xterm-direct"), so that the colours are the display's own RGB.
std::string directColorEntry(const std::string& term) {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm == nullptr) return {};
  const std::string_view says = colorterm;
  if (says != "truecolor" && says != "24bit") return {};
  if (term.empty() || term.find("direct") != std::string::npos) return {};
  return term.substr(0, term.find('-')) + "-direct";
}

// The guide's glyphs need a UTF-8 terminal; any locale that is not UTF-8 gets the C one that
// is, for character handling only (numbers keep reading in the C locale).
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A terminfo string without its padding marks ("$<5>"), which only tputs understands.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

timespec toTimespec(std::chrono::nanoseconds span) {
  if (span.count() < 0) span = {};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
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
    : session_(std::move(session)), term_(term ? term : "") {}

TerminalPlatform::~TerminalPlatform() { restoreTerminal(); }

bool TerminalPlatform::start(std::string& error) {
  useUtf8Characters();
  output_ = fdopen(dup(session_->fd()), "w");
  input_ = fdopen(dup(session_->fd()), "r");
  if (output_ == nullptr || input_ == nullptr) {
    error = std::string("the terminal cannot be opened for output (") + std::strerror(errno) + ")";
    return false;
  }
  const std::string asked = term_;
  if (const std::string direct = directColorEntry(term_); !direct.empty()) {
    screen_ = newterm(direct.c_str(), output_, input_);
    if (screen_ != nullptr) term_ = direct;
  }
  if (screen_ == nullptr && !term_.empty()) screen_ = newterm(term_.c_str(), output_, input_);
  for (const char* fallback : kFallbackTerms) {
    if (screen_ != nullptr) break;
    screen_ = newterm(fallback, output_, input_);
    if (screen_ != nullptr) term_ = fallback;
  }
  if (screen_ == nullptr) {
    error = "the terminal type TERM=" + asked + " is not known and no fallback works";
    return false;
  }
  set_term(screen_);
  decoder_ = KeyDecoder(currentTerminfoKeys());
  if (capability("cup").empty()) {
    error = "the terminal type TERM=" + term_ +
            " cannot place text on the screen; set TERM to the terminal's own type";
    return false;
  }
  raw();  // Ctrl+C, Ctrl+Z and Ctrl+\ are keys, not signals; no flow control
  noecho();
  nonl();
  typeahead(-1);  // never cut a screen update short because a key is waiting
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);

  colors_ = has_colors();
  if (colors_) {
    start_color();
    use_default_colors();
    depth_ = COLORS >= 0x1000000 ? ColorDepth::Direct
             : COLORS >= 16      ? ColorDepth::Sixteen
                                 : ColorDepth::Eight;
    pairLimit_ = COLOR_PAIRS;
  }
  werase(stdscr);
  wrefresh(stdscr);

  probe();
  if (features_.kittyKeyboard) {
    writeAll(session_->fd(), kKittyKeyboardOn);
    kittyKeyboardOn_ = true;
  }
  if (features_.kittyGraphics) {
    protocol_ = PictureProtocol::Kitty;
  } else if (features_.sixel) {
    protocol_ = PictureProtocol::Sixel;
    measureCells();
  }
  // A terminal that did not understand the questions may have shown some of them as text.
  forceRepaint_ = true;
  std::string reset;
  if (kittyKeyboardOn_) reset += kKittyKeyboardOff;
  if (protocol_ == PictureProtocol::Kitty) reset += kKittyDeleteAllImages;
  reset += capability("sgr0") + capability("op") + capability("cnorm") + capability("rmcup");
  session_->setModes({}, reset);
  return true;
}

void TerminalPlatform::probe() {
  writeAll(session_->fd(), kProbeQuery);
  ProbeReplies replies;
  const auto deadline = Clock::now() + kProbeWait;
  while (!replies.features().answered) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    pollfd pfd{session_->fd(), POLLIN, 0};
    const timespec wait = toTimespec(deadline - now);
    const int ready = ::ppoll(&pfd, 1, &wait, nullptr);
    if (ready <= 0) continue;  // a signal or the end of the wait
    std::uint8_t buffer[512];
    const ssize_t n = ::read(session_->fd(), buffer, sizeof buffer);
    if (n <= 0) break;  // the terminal is gone; the first poll finds out again
    decoded_.clear();
    decoder_.feed(std::span(buffer, static_cast<std::size_t>(n)), Clock::now(), decoded_);
    for (const std::string& answer : decoded_.answers) replies.take(answer);
    // Keys typed meanwhile are handed on at the first poll.
    typedWhileProbing_.insert(typedWhileProbing_.end(), decoded_.keys.begin(), decoded_.keys.end());
  }
  features_ = replies.features();
}

void TerminalPlatform::decode(std::span<const std::uint8_t> bytes, KeySink& keys) {
  decoded_.clear();
  decoder_.feed(bytes, Clock::now(), decoded_);
  deliver(keys);
}

void TerminalPlatform::deliver(KeySink& keys) {
  // Answers the start did not wait for, and mouse reports, are no keys.
  for (const KeyEvent& event : decoded_.keys) backlog_.press(event, keys);
  decoded_.clear();
}

bool TerminalPlatform::standardInputIsConsole() const { return ::isatty(STDIN_FILENO) == 1; }
bool TerminalPlatform::standardOutputIsConsole() const { return ::isatty(STDOUT_FILENO) == 1; }

void TerminalPlatform::writeStandardOutput(std::string_view bytes) {
  writeAll(STDOUT_FILENO, bytes);
}

void TerminalPlatform::hangUp() {
  closed_ = true;
  gone_ = true;
}

void TerminalPlatform::handleSignals() {
  if (!TerminalSession::signalPending()) return;
  const SignalRequests requests = TerminalSession::takeSignals();
  if (requests.resized) resize();
  if (requests.hangUp) closed_ = true;
  // The handlers have raised the break already; what is left is how the ending goes. SIGTERM
  // ends without the key prompt, and so does a second interrupt (the first may be answered
  // at the prompt like Ctrl+Break).
  if (requests.end) endRequested_ = true;
  if (requests.interrupts > 0) {
    if (interrupted_ || requests.interrupts > 1) endRequested_ = true;
    interrupted_ = true;
  }
}

void TerminalPlatform::resize() {
  winsize size{};
  if (::ioctl(session_->fd(), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return;
  }
  resize_term(size.ws_row, size.ws_col);
  if (protocol_ == PictureProtocol::Sixel) measureCells();
  forceRepaint_ = true;
}

void TerminalPlatform::measureCells() {
  // The window size in pixels where the terminal gives it, else the cell size it answered.
  winsize size{};
  if (::ioctl(session_->fd(), TIOCGWINSZ, &size) == 0) {
    cellPixels_ = cellPixelsFrom(size.ws_xpixel, size.ws_ypixel, size.ws_col, size.ws_row);
  }
  if (!cellPixels_.known()) {
    cellPixels_ = cellPixelsFrom(features_.cellWidth, features_.cellHeight, 1, 1);
  }
}

bool TerminalPlatform::readInput(KeySink& keys) {
  std::uint8_t buffer[kReadSize];
  const ssize_t n = ::read(session_->fd(), buffer, sizeof buffer);
  if (n > 0) {
    decode(std::span(buffer, static_cast<std::size_t>(n)), keys);
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;  // end of input or EIO: the terminal has gone away
}

PollResult TerminalPlatform::poll(const DisplayState& display, KeySink& keys, std::uint64_t) {
  backlog_.release(keys);
  for (const KeyEvent& event : std::exchange(typedWhileProbing_, {})) backlog_.press(event, keys);
  handleSignals();
  present(display);

  const Clock::time_point due = pacer_.nextDue(Clock::now());
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = due;
    if (const auto escape = decoder_.deadline(); escape && *escape < wake) wake = *escape;
    if (now >= wake) break;
    const timespec wait = toTimespec(wake - now);
    if (closed_ || backlog_.room() < kReadSize) {
      ::nanosleep(&wait, nullptr);
      continue;
    }
    pollfd pfd{session_->fd(), POLLIN, 0};
    const int ready = ::ppoll(&pfd, 1, &wait, nullptr);
    if (ready < 0) {
      if (errno != EINTR) {
        hangUp();
        continue;
      }
      handleSignals();  // a signal is news to act on, like a key
      return PollResult::passed(1);
    }
    if (ready == 0) continue;
    if ((pfd.revents & POLLIN) != 0 ? !readInput(keys) : true) hangUp();
    // A key ends the wait at once; a terminal that has gone ends the host.
    return gone_ ? PollResult::ended() : PollResult::passed(1);
  }
  decoder_.expire(Clock::now(), decoded_);
  deliver(keys);
  return gone_ ? PollResult::ended() : PollResult::passed(1);
}

void TerminalPlatform::pause(const DisplayState& display, std::chrono::milliseconds duration) {
  present(display);
  const Clock::time_point end = Clock::now() + duration;
  // Keys typed meanwhile stay with the terminal for the next poll; signals wait for it too.
  while (!closed_ && !endRequested_) {
    const Clock::time_point now = Clock::now();
    if (now >= end) break;
    const timespec wait = toTimespec(end - now);
    ::nanosleep(&wait, nullptr);
  }
}

bool TerminalPlatform::blinkVisible(Clock::time_point now) const {
  return blinkPhaseAt(now - started_) == BlinkPhase::On;
}

void TerminalPlatform::present(const DisplayState& display) {
  if (restored_ || screen_ == nullptr) return;
  const TerminalSize size{LINES, COLS};
  if (!presentedOnce_ || display.version != presentedVersion_) {
    blinking_ = showsBlinkingCells(display);
  }
  const bool visible = blinkVisible(Clock::now());
  const bool changed = !presentedOnce_ || forceRepaint_ || display.version != presentedVersion_ ||
                       size != presentedSize_ || (blinking_ && visible != presentedBlink_);
  if (!changed) return;
  const TerminalFrame frame = composeFrame(display, size, visible);
  paint(frame);
  const PictureUpdate picture =
      composePicture(display, frame, protocol_, cellPixels_, pictureShown_,
                     forceRepaint_ || !(frame == presentedFrame_));
  if (forceRepaint_ || picture.redrawAllCells) clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  writeAll(session_->fd(), picture.beforeCells);
  doupdate();
  writeAll(session_->fd(), picture.afterCells);
  pictureShown_ = picture.shown;
  presentedFrame_ = frame;
  presentedOnce_ = true;
  presentedVersion_ = display.version;
  presentedSize_ = size;
  presentedBlink_ = visible;
  forceRepaint_ = false;
}

int TerminalPlatform::pairFor(int foreground, int background) {
  const auto key = std::pair(foreground, background);
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  const int pair = static_cast<int>(pairs_.size()) + 1;  // pair 0 is the terminal's own
  if (pair >= pairLimit_ || init_extended_pair(pair, foreground, background) == ERR) return 0;
  pairs_.emplace(key, pair);
  return pair;
}

void TerminalPlatform::paint(const TerminalFrame& frame) {
  for (int row = 0; row < frame.size.rows; ++row) {
    for (int column = 0; column < frame.size.columns; ++column) {
      const FrameCell& cell = frame.at(row, column);
      int pair = 0;
      attr_t attributes = A_NORMAL;
      if (colors_) {
        const TerminalColors colors = terminalColorsFor(cell.foreground, cell.background, depth_);
        pair = pairFor(colors.foreground, colors.background);
        if (colors.bold) attributes |= A_BOLD;
      }
      const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
      cchar_t shown;
      setcchar(&shown, text, attributes, 0, &pair);
      mvwadd_wch(stdscr, row, column, &shown);
    }
  }
}

void TerminalPlatform::restoreStartMode(const DisplayState&) { restoreTerminal(); }

void TerminalPlatform::restoreTerminal() noexcept {
  if (restored_) return;
  restored_ = true;
  if (screen_ != nullptr) {
    if (kittyKeyboardOn_) writeAll(session_->fd(), kKittyKeyboardOff);
    if (pictureShown_.kittyImage) writeAll(session_->fd(), kKittyDeleteAllImages);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (output_ != nullptr) std::fclose(output_);
  if (input_ != nullptr) std::fclose(input_);
  output_ = input_ = nullptr;
  session_->restore();
}

}  // namespace rivuk
