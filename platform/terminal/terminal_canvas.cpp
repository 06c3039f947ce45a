#include "platform/terminal/terminal_canvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

namespace rivuk {
namespace {

// Terminal types tried, in order, when TERM names none that terminfo knows.
constexpr const char* kFallbackTerms[] = {"xterm-256color", "xterm", "vt100"};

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

// A blank shows only its background, so its foreground is free: it takes that of the text
// before it. Then the blanks between words need no change of colours, and a run of blanks on
// one background is alike from end to end, so that ncurses can erase it instead of writing it.
bool isBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00a0'; }

}  // namespace

std::unique_ptr<TerminalCanvas> TerminalCanvas::open(const std::string& asked, TerminalSize size,
                                                     std::string& error) {
  const int memory = ::memfd_create("rivuk-screen", MFD_CLOEXEC);
  std::FILE* output = memory >= 0 ? fdopen(memory, "w") : nullptr;
  std::FILE* input = std::fopen("/dev/null", "re");
  if (output == nullptr || input == nullptr) {
    error = std::string("no memory for the screen (") + std::strerror(errno) + ")";
    if (output != nullptr) {
      std::fclose(output);
    } else if (memory >= 0) {
      ::close(memory);
    }
    if (input != nullptr) std::fclose(input);
    return nullptr;
  }
  std::string term = asked;
  screen* made = nullptr;
  if (const std::string direct = directColorEntry(term); !direct.empty()) {
    made = newterm(direct.c_str(), output, input);
    if (made != nullptr) term = direct;
  }
  if (made == nullptr && !term.empty()) made = newterm(term.c_str(), output, input);
  for (const char* fallback : kFallbackTerms) {
    if (made != nullptr) break;
    made = newterm(fallback, output, input);
    if (made != nullptr) term = fallback;
  }
  if (made == nullptr) {
    error = "the terminal type TERM=" + asked + " is not known and no fallback works";
    std::fclose(output);
    std::fclose(input);
    return nullptr;
  }
  std::unique_ptr<TerminalCanvas> canvas(new TerminalCanvas(made, output, input, term));
  if (canvas->capability("cup").empty()) {
    error = "the terminal type TERM=" + term +
            " cannot place text on the screen; set TERM to the terminal's own type";
    return nullptr;
  }
  canvas->resize(size);
  // ncurses' start-up bytes (they wait in its buffer until an update) are dropped: the modes
  // are the platform's, and the first frame clears the screen anyway.
  canvas->update();
  canvas->forceRepaint();
  return canvas;
}

TerminalCanvas::TerminalCanvas(screen* made, std::FILE* output, std::FILE* input, std::string term)
    : screen_(made), output_(output), input_(input), term_(std::move(term)) {
  set_term(screen_);
  nonl();
  typeahead(-1);  // never cut a screen update short because a key is waiting
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  colors_ = has_colors();
  if (colors_) {
    start_color();
    use_default_colors();
    depth_ = COLORS >= 0x1000000 ? ColorDepth::Direct
             : COLORS >= 16      ? ColorDepth::Sixteen
                                 : ColorDepth::Eight;
    pairLimit_ = COLOR_PAIRS;
  }
}

TerminalCanvas::~TerminalCanvas() {
  set_term(screen_);
  endwin();
  delscreen(screen_);
  std::fclose(output_);
  std::fclose(input_);
}

bool TerminalCanvas::wrapsAtRightEdge() const {
  set_term(screen_);
  return tigetflag("am") > 0;
}

std::string TerminalCanvas::capability(const char* name) const {
  set_term(screen_);
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>'); end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string TerminalCanvas::cursorTo(int row, int column) const {
  const std::string cup = capability("cup");
  if (cup.empty()) return {};
  const char* moved = tiparm(cup.c_str(), row, column);
  return moved != nullptr ? moved : "";
}

TerminalSize TerminalCanvas::size() const { return {LINES, COLS}; }

void TerminalCanvas::resize(TerminalSize size) {
  if (size.rows <= 0 || size.columns <= 0) return;
  resize_term(size.rows, size.columns);
  forceRepaint();
}

void TerminalCanvas::forceRepaint() { clearok(curscr, TRUE); }

int TerminalCanvas::pairFor(int foreground, int background) {
  const auto key = std::pair(foreground, background);
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  const int pair = static_cast<int>(pairs_.size()) + 1;  // pair 0 is the terminal's own
  if (pair >= pairLimit_ || init_extended_pair(pair, foreground, background) == ERR) return 0;
  pairs_.emplace(key, pair);
  return pair;
}

void TerminalCanvas::paint(const TerminalFrame& frame) {
  std::uint8_t neutral = kDefaultColor;  // the foreground of the text before
  for (int row = 0; row < frame.size.rows; ++row) {
    for (int column = 0; column < frame.size.columns; ++column) {
      const FrameCell& cell = frame.at(row, column);
      int pair = 0;
      attr_t attributes = A_NORMAL;
      if (colors_) {
        if (!isBlank(cell.glyph)) neutral = cell.foreground;
        const TerminalColors colors = terminalColorsFor(neutral, cell.background, depth_);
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

std::string TerminalCanvas::update() {
  wnoutrefresh(stdscr);
  doupdate();
  return take();
}

std::string TerminalCanvas::take() {
  std::fflush(output_);
  const int memory = fileno(output_);
  const off_t length = ::lseek(memory, 0, SEEK_CUR);
  std::string bytes(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::size_t read = 0;
  while (read < bytes.size()) {
    const ssize_t n =
        ::pread(memory, bytes.data() + read, bytes.size() - read, static_cast<off_t>(read));
    if (n <= 0) break;
    read += static_cast<std::size_t>(n);
  }
  bytes.resize(read);
  if (::ftruncate(memory, 0) == 0) ::lseek(memory, 0, SEEK_SET);
  return bytes;
}

}  // namespace rivuk
