#include "platform/terminal/terminal_canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
// The entry's numbers by their long names, which are the names of the sizes' fields here.
#undef columns
#undef lines

#include "platform/utf8.h"

namespace rivuk {
namespace {

// Terminal types tried, in order, when TERM names none that terminfo knows.
constexpr const char* kFallbackTerms[] = {"xterm-256color", "xterm", "vt100"};
// A run of cells this long or longer is reached by a move rather than written again, and a
// move by single steps takes at most this many of them.
constexpr int kLongestRewrite = 8;
constexpr int kMostSteps = 4;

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

// A blank shows only its background, so its foreground is free: it keeps the one in force.
bool isBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00a0'; }

// Whether two cells look the same on the terminal.
bool looksSame(const FrameCell& a, const FrameCell& b) {
  return a.glyph == b.glyph && a.background == b.background &&
         (isBlank(a.glyph) || a.foreground == b.foreground);
}

// The blank the screen is best cleared to before `frame` is drawn: its fill, or where the
// area covers the whole terminal, a blank on the background most of the area has.
FrameCell clearingCell(const TerminalFrame& frame) {
  if (frame.area != frame.size || frame.cells.empty()) return frame.fill;
  std::array<int, kDefaultColor + 1> counts{};
  for (const FrameCell& cell : frame.cells) ++counts[std::min(cell.background, kDefaultColor)];
  const auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
  const auto background = static_cast<std::uint8_t>(most);
  return {U' ', background, background};
}

std::string withoutPadding(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value.substr(i, 2) == "$<") {
      if (const std::size_t end = value.find('>', i); end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

// Whether a parameterized string takes any of its parameters as a string (%s, or %l for a
// string's length). Every capability the canvas expands takes numbers only, and ncurses reads
// a parameter that a format uses as a string as a pointer: such a capability counts as
// missing. The format's own operands are stepped over, so that a character constant or a
// variable named 's' is not mistaken for one.
bool takesStringParameter(std::string_view format) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) break;
    switch (format[i]) {
      case '%': continue;
      case 'p':
      case 'P':
      case 'g': ++i; continue;  // a parameter's number or a variable's name
      case '\'':
        i = format.find('\'', i + 1);  // a character constant
        if (i == std::string_view::npos) return false;
        continue;
      case '{':
        i = format.find('}', i);  // a number constant
        if (i == std::string_view::npos) return false;
        continue;
      default: break;
    }
    // printf's form: flags, width, precision, then the conversion. The flags - and + only
    // after a colon: without one, %- and %+ are arithmetic.
    const bool colon = format[i] == ':';
    if (colon) ++i;
    while (i < format.size() && std::strchr(colon ? "-+# " : "# ", format[i]) != nullptr) ++i;
    while (i < format.size() && std::strchr(".0123456789", format[i]) != nullptr) ++i;
    if (i < format.size() && (format[i] == 's' || format[i] == 'l')) return true;
  }
  return false;
}

// A string capability as terminfo gives it, padding marks and all; empty where the entry has
// none.
std::string stringCapability(const char* name) {
  std::string writable = name;  // tigetstr takes a writable name in older ncurses headers
  const char* value = tigetstr(writable.data());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// A capability that takes numbers, as terminfo gives it; empty where the entry has none or
// it wants a string for one of them.
std::string numericCapability(const char* name) {
  std::string value = stringCapability(name);
  return takesStringParameter(value) ? std::string() : value;
}

// A capability without parameters, ready to send: its padding marks taken out.
std::string plainCapability(const char* name) { return withoutPadding(stringCapability(name)); }

bool flagCapability(const char* name) {
  std::string writable = name;
  return tigetflag(writable.data()) > 0;
}

// A numeric capability expanded by ncurses on the string terminfo gave, and its padding
// marks taken out of the result; the terminal is not slow enough to need them.
std::string expand(const std::string& format, long first, long second = 0) {
  if (format.empty()) return {};
  const char* done = tiparm(format.c_str(), first, second);
  return done != nullptr ? withoutPadding(done) : "";
}

// "\e[Xm" and "\e[Ym" as the one sequence "\e[X;Ym", where both have that form.
std::string joinedSgr(const std::string& a, const std::string& b) {
  const auto plain = [](const std::string& s) {
    return s.size() > 3 && s[0] == '\x1b' && s[1] == '[' && s.back() == 'm' &&
           s.find_first_of("\x1bm", 1) == s.size() - 1;
  };
  if (!plain(a) || !plain(b)) return a + b;
  return a.substr(0, a.size() - 1) + ";" + b.substr(2);
}

}  // namespace

// What the entry says about drawing, read once.
struct TerminalCanvas::Capabilities {
  std::string cup, hpa, vpa, cuf, cuf1, cub, cub1, cud, cud1, cuu, cuu1, cr;
  std::string el, clear, sgr0, op, setaf, setab, bold, rep;
  bool backgroundErase = false;  // erasing fills with the background in force
  bool autoMargins = false;
  bool lastColumnWaits = false;  // writing the last column wraps only at the next write

  // The numeric ones as terminfo gives them, for ncurses to expand; the others ready to send.
  Capabilities() {
    cup = numericCapability("cup");
    hpa = numericCapability("hpa");
    vpa = numericCapability("vpa");
    cuf = numericCapability("cuf");
    cuf1 = plainCapability("cuf1");
    cub = numericCapability("cub");
    cub1 = plainCapability("cub1");
    cud = numericCapability("cud");
    cud1 = plainCapability("cud1");
    cuu = numericCapability("cuu");
    cuu1 = plainCapability("cuu1");
    cr = plainCapability("cr");
    el = plainCapability("el");
    clear = plainCapability("clear");
    sgr0 = plainCapability("sgr0");
    op = plainCapability("op");
    setaf = numericCapability("setaf");
    setab = numericCapability("setab");
    bold = plainCapability("bold");
    rep = numericCapability("rep");
    backgroundErase = flagCapability("bce");
    autoMargins = flagCapability("am");
    lastColumnWaits = flagCapability("xenl");
  }
};

// The bytes of one update, with what they leave the cursor and the colours at.
class TerminalCanvas::Painter {
 public:
  Painter(const Capabilities& caps, ColorDepth depth, TerminalSize size, std::optional<Pen> pen,
          std::optional<TerminalSize> cursor, std::string& out)
      : caps_(caps), depth_(depth), size_(size), pen_(pen), out_(out) {
    if (cursor) {
      row_ = cursor->rows;
      column_ = cursor->columns;
    }
  }

  std::optional<Pen> pen() const { return pen_; }
  std::optional<TerminalSize> cursor() const {
    if (row_ < 0) return std::nullopt;
    return TerminalSize{row_, column_};
  }

  // Clears the terminal to blanks in the colours of `cell` where the terminal erases in the
  // background in force, else in its default colours; returns the blank it shows now.
  FrameCell clear(const FrameCell& cell) {
    out_ += caps_.sgr0;
    pen_ = Pen{};
    FrameCell blank{};
    if (caps_.backgroundErase && cell.background != kDefaultColor) {
      blank = {U' ', cell.foreground, cell.background};
      setPen(blank);
    }
    out_ += caps_.clear;
    row_ = 0;
    column_ = 0;
    return blank;
  }

  // Draws the cells of `wanted` in rows [top, bottom) and columns [left, right) where they
  // do not look like `shown(row, column)` does now.
  template <typename Shown>
  void draw(const TerminalFrame& wanted, Shown shown, int top, int bottom, int left, int right) {
    for (int row = top; row < bottom; ++row) {
      int column = left;
      while (column < right) {
        if (looksSame(shown(row, column), wanted.at(row, column)) || skipped(row, column)) {
          ++column;
          continue;
        }
        column = drawFrom(wanted, shown, row, column, right);
      }
    }
  }

 private:
  // The bottom-right cell of a terminal that wraps at once after the last column would
  // scroll the screen: it is left as it is.
  bool skipped(int row, int column) const {
    return caps_.autoMargins && !caps_.lastColumnWaits && row == size_.rows - 1 &&
           column == size_.columns - 1;
  }

  // Draws the changed cell at (row, column) and what follows it best with it; returns the
  // next column to look at.
  template <typename Shown>
  int drawFrom(const TerminalFrame& wanted, Shown shown, int row, int column, int right) {
    const FrameCell& cell = wanted.at(row, column);
    if (const int erased = blankTail(wanted, shown, row, column, right); erased > 0) {
      moveTo(row, column, wanted);
      setPen(cell);  // a blank: the foreground stays
      out_ += caps_.el;
      return column + erased;
    }
    moveTo(row, column, wanted);
    setPen(cell);
    const int run = repeatRun(wanted, row, column, right);
    if (run > 1) {
      out_ += expand(caps_.rep, static_cast<long>(cell.glyph), run);
      advance(run);
      return column + run;
    }
    appendUtf8(out_, cell.glyph);
    advance(1);
    return column + 1;
  }

  // How many cells from `column` to the end of the row an erase to the end of the line
  // takes care of at less cost than writing them: none where the row does not end in blanks
  // on this cell's background, or the terminal would erase them in another.
  template <typename Shown>
  int blankTail(const TerminalFrame& wanted, Shown shown, int row, int column, int right) const {
    if (caps_.el.empty()) return 0;
    const FrameCell& cell = wanted.at(row, column);
    if (cell.glyph != U' ') return 0;
    if (cell.background != kDefaultColor && !caps_.backgroundErase) return 0;
    int lastChanged = column;
    for (int c = column; c < size_.columns; ++c) {
      const FrameCell& next = wanted.at(row, c);
      if (next.glyph != U' ' || next.background != cell.background) return 0;
      if (c < right && !looksSame(shown(row, c), next)) lastChanged = c;
    }
    if (lastChanged - column + 1 < static_cast<int>(caps_.el.size())) return 0;
    return right - column;
  }

  // How many cells from `column` on are alike and one byte each, where the terminal repeats
  // a character for fewer bytes than writing them again.
  int repeatRun(const TerminalFrame& wanted, int row, int column, int right) const {
    if (caps_.rep.empty()) return 1;
    const FrameCell& cell = wanted.at(row, column);
    if (cell.glyph < U' ' || cell.glyph > U'~') return 1;
    int run = 1;
    while (column + run < right && looksSame(wanted.at(row, column + run), cell) &&
           !skipped(row, column + run))
      ++run;
    const std::size_t cost = expand(caps_.rep, static_cast<long>(cell.glyph), run).size();
    return cost < static_cast<std::size_t>(run) ? run : 1;
  }

  void advance(int cells) {
    column_ += cells;
    // Past the last column the cursor waits to wrap, or has wrapped: where it is, is not
    // certain.
    if (column_ >= size_.columns) row_ = -1;
  }

  // The colours a cell is drawn in; a blank keeps the foreground in force.
  Pen penFor(const FrameCell& cell) const {
    Pen pen;
    pen.background = terminalColorFor(cell.background, depth_);
    if (isBlank(cell.glyph) && pen_) {
      pen.foreground = pen_->foreground;
      pen.bold = pen_->bold;
      return pen;
    }
    const TerminalColors colors = terminalColorsFor(cell.foreground, cell.background, depth_);
    pen.foreground = colors.foreground;
    pen.bold = colors.bold;
    return pen;
  }

  void setPen(const FrameCell& cell) {
    const Pen wanted = penFor(cell);
    if (pen_ && *pen_ == wanted) return;
    if (!pen_ || (pen_->bold && !wanted.bold)) {
      out_ += caps_.sgr0;
      pen_ = Pen{};
    }
    if (wanted.bold && !pen_->bold) out_ += caps_.bold;
    // The terminal's default colours come back only together.
    if ((wanted.foreground < 0 && pen_->foreground >= 0) ||
        (wanted.background < 0 && pen_->background >= 0)) {
      out_ += caps_.op;
      pen_->foreground = -1;
      pen_->background = -1;
    }
    std::string foreground;
    std::string background;
    if (wanted.foreground >= 0 && wanted.foreground != pen_->foreground)
      foreground = expand(caps_.setaf, wanted.foreground);
    if (wanted.background >= 0 && wanted.background != pen_->background)
      background = expand(caps_.setab, wanted.background);
    out_ += joinedSgr(foreground, background);
    pen_ = wanted;
  }

  // The cheapest way from the cursor to (row, column) the entry offers; writing the cells in
  // between again where they are few and show in the colours in force.
  void moveTo(int row, int column, const TerminalFrame& wanted) {
    if (row == row_ && column == column_) return;
    std::string best = expand(caps_.cup, row, column);
    if (row_ >= 0) {
      const auto consider = [&best](std::string way) {
        if (!way.empty() && way.size() < best.size()) best = std::move(way);
      };
      const std::string across = horizontal(column_, column);
      if (row == row_) {
        consider(across);
        if (column > column_) consider(rewrite(wanted, row, column_, column));
      } else {
        const std::string down = vertical(row_, row);
        if (!down.empty()) {
          if (column == column_) consider(down);
          const std::string sideways = across.empty() && column != column_ ? "" : across;
          if (!sideways.empty() || column == column_) consider(down + sideways);
          if (column == 0 && !caps_.cr.empty()) consider(caps_.cr + down);
        }
      }
    } else if (!caps_.vpa.empty() && !caps_.hpa.empty()) {
      const std::string absolute = expand(caps_.vpa, row) + expand(caps_.hpa, column);
      if (absolute.size() < best.size()) best = absolute;
    }
    out_ += best;
    row_ = row;
    column_ = column;
  }

  std::string steps(const std::string& step, int count) const {
    if (step.empty() || count > kMostSteps) return {};
    std::string out;
    for (int i = 0; i < count; ++i) out += step;
    return out;
  }

  static std::string shortest(std::initializer_list<std::string> ways) {
    std::string best;
    for (const std::string& way : ways) {
      if (!way.empty() && (best.empty() || way.size() < best.size())) best = way;
    }
    return best;
  }

  // Along the row from `from` to `to` (they differ); empty where the entry cannot.
  std::string horizontal(int from, int to) const {
    if (from == to) return {};
    const std::string absolute = expand(caps_.hpa, to);
    const std::string home = to == 0 ? caps_.cr : "";
    if (to > from) {
      return shortest({absolute, home, expand(caps_.cuf, to - from), steps(caps_.cuf1, to - from)});
    }
    // Back to the start of the row and forward again, where the entry can move forward.
    const std::string forward = expand(caps_.cuf, to);
    const std::string again = caps_.cr.empty() || forward.empty() ? "" : caps_.cr + forward;
    return shortest(
        {absolute, home, expand(caps_.cub, from - to), steps(caps_.cub1, from - to), again});
  }

  // Down or up the column from row `from` to `to` (they differ).
  std::string vertical(int from, int to) const {
    const std::string absolute = expand(caps_.vpa, to);
    if (to > from) {
      return shortest({absolute, expand(caps_.cud, to - from), steps(caps_.cud1, to - from)});
    }
    return shortest({absolute, expand(caps_.cuu, from - to), steps(caps_.cuu1, from - to)});
  }

  // The cells from `from` to `to` (exclusive) written again, where they show in the colours
  // in force; empty where they do not, or are too many.
  std::string rewrite(const TerminalFrame& wanted, int row, int from, int to) const {
    if (!pen_ || to - from > kLongestRewrite) return {};
    std::string out;
    for (int c = from; c < to; ++c) {
      const FrameCell& cell = wanted.at(row, c);
      if (!(penFor(cell) == *pen_)) return {};
      appendUtf8(out, cell.glyph);
    }
    return out;
  }

  const Capabilities& caps_;
  ColorDepth depth_;
  TerminalSize size_;
  std::optional<Pen> pen_;
  std::string& out_;
  int row_ = -1;  // the cursor; -1: not certain
  int column_ = -1;
};

std::unique_ptr<TerminalCanvas> TerminalCanvas::open(const std::string& asked, TerminalSize size,
                                                     std::string& error) {
  const auto load = [](const std::string& name) -> ::term* {
    if (name.empty()) return nullptr;
    int result = 0;
    return setupterm(name.c_str(), -1, &result) == OK ? cur_term : nullptr;
  };
  std::string name = asked;
  ::term* entry = nullptr;
  if (const std::string direct = directColorEntry(name); !direct.empty()) {
    entry = load(direct);
    if (entry != nullptr) name = direct;
  }
  if (entry == nullptr) entry = load(name);
  for (const char* fallback : kFallbackTerms) {
    if (entry != nullptr) break;
    entry = load(fallback);
    if (entry != nullptr) name = fallback;
  }
  if (entry == nullptr) {
    error = "the terminal type TERM=" + asked + " is not known and no fallback works";
    return nullptr;
  }
  std::unique_ptr<TerminalCanvas> canvas(new TerminalCanvas(entry, name));
  if (canvas->caps_->cup.empty()) {
    error = "the terminal type TERM=" + name +
            " cannot place text on the screen; set TERM to the terminal's own type";
    return nullptr;
  }
  canvas->resize(size);
  return canvas;
}

TerminalCanvas::TerminalCanvas(::term* entry, std::string name)
    : entry_(entry), term_(std::move(name)) {
  set_curterm(entry_);
  caps_ = std::make_unique<Capabilities>();
  const int colors = tigetnum(const_cast<char*>("colors"));
  colors_ = colors >= 8 && !caps_->setaf.empty() && !caps_->setab.empty();
  if (colors_) {
    depth_ = colors >= 0x1000000 ? ColorDepth::Direct
             : colors >= 16      ? ColorDepth::Sixteen
                                 : ColorDepth::Eight;
  }
}

TerminalCanvas::~TerminalCanvas() {
  if (::term* other = set_curterm(entry_); other != entry_ && other != nullptr) {
    // Another entry was in use: it stays so.
    set_curterm(other);
  } else {
    set_curterm(nullptr);
  }
  del_curterm(entry_);
}

bool TerminalCanvas::wrapsAtRightEdge() const { return caps_->autoMargins; }

std::string TerminalCanvas::capability(const char* name) const {
  set_curterm(entry_);
  return plainCapability(name);
}

std::string TerminalCanvas::cursorTo(int row, int column) const {
  return expand(caps_->cup, row, column);
}

void TerminalCanvas::resize(TerminalSize size) {
  if (size.rows <= 0 || size.columns <= 0) return;
  size_ = keptSize(size);
  shown_.reset();
  cursor_.reset();
  border_.reset();
}

void TerminalCanvas::forceRepaint() {
  shown_.reset();
  pen_.reset();
  cursor_.reset();
  border_.reset();
}

void TerminalCanvas::paint(const TerminalFrame& frame) { wanted_ = frame; }

namespace {

bool sameLayout(const TerminalFrame& a, const TerminalFrame& b) {
  return a.size == b.size && a.fill == b.fill && a.origin == b.origin && a.area == b.area;
}

}  // namespace

std::string TerminalCanvas::update() {
  if (!wanted_ || !colors_) return {};
  const TerminalFrame& wanted = *wanted_;
  std::string out;  // made anew each time: a large frame's bytes are not kept
  Painter painter(*caps_, depth_, size_, pen_, cursor_, out);
  // A border begun for another layout is given up: the screen is cleared again.
  if (border_ && !sameLayout(border_->layout, wanted)) border_.reset();
  const int areaBottom = wanted.origin.rows + wanted.area.rows;
  const int areaRight = wanted.origin.columns + wanted.area.columns;
  if (border_) {
    drawBorder(painter, wanted, out);
  } else if (shown_ && sameLayout(*shown_, wanted)) {
    const TerminalFrame& shown = *shown_;
    painter.draw(
        wanted, [&shown](int row, int column) -> const FrameCell& { return shown.at(row, column); },
        wanted.origin.rows, areaBottom, wanted.origin.columns, areaRight);
  } else {
    // Cleared in the border's colours where the terminal can (in the colours of most of the
    // screen where the screen covers the terminal), so that only the area is left to draw;
    // else the border is written, then the area.
    const FrameCell blank = painter.clear(clearingCell(wanted));
    if (looksSame(blank, wanted.fill) || wanted.area == wanted.size) {
      const auto cleared = [&blank](int, int) -> const FrameCell& { return blank; };
      painter.draw(wanted, cleared, wanted.origin.rows, areaBottom, wanted.origin.columns,
                   areaRight);
    } else {
      border_ = BorderDrawing{wanted, blank, 0};
      drawBorder(painter, wanted, out);
    }
  }
  pen_ = painter.pen();
  cursor_ = painter.cursor();
  if (border_) {
    shown_.reset();  // part cleared, part drawn
  } else {
    shown_ = wanted_;
  }
  return out;
}

void TerminalCanvas::drawBorder(Painter& painter, const TerminalFrame& wanted, std::string& out) {
  BorderDrawing& border = *border_;
  const FrameCell blank = border.blank;
  const auto cleared = [&blank](int, int) -> const FrameCell& { return blank; };
  const int areaTop = wanted.origin.rows;
  const int areaBottom = areaTop + wanted.area.rows;
  const int areaLeft = wanted.origin.columns;
  const int areaRight = areaLeft + wanted.area.columns;
  while (border.nextRow < wanted.size.rows && out.size() < kMostBytesAtOnce) {
    const int row = border.nextRow++;
    if (row >= areaTop && row < areaBottom) {
      painter.draw(wanted, cleared, row, row + 1, 0, areaLeft);
      painter.draw(wanted, cleared, row, row + 1, areaRight, wanted.size.columns);
    } else {
      painter.draw(wanted, cleared, row, row + 1, 0, wanted.size.columns);
    }
  }
  if (border.nextRow < wanted.size.rows) return;
  // The border is whole: the area last, as the frame painted now has it.
  painter.draw(wanted, cleared, areaTop, areaBottom, areaLeft, areaRight);
  border_.reset();
}

std::string noColoursAdvice(const std::string& term) {
  return "rivuk: the terminal type TERM=" + term +
         " has no colours, which the guide needs; set TERM to a colour type of the terminal, "
         "such as TERM=xterm-256color\n";
}

}  // namespace rivuk
