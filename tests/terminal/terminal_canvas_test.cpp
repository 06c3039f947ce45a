#include "platform/terminal/terminal_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

std::unique_ptr<TerminalCanvas> openCanvas(const char* term, TerminalSize size = {25, 40}) {
  ::unsetenv("COLORTERM");
  std::string error;
  auto canvas = TerminalCanvas::open(term, size, error);
  EXPECT_TRUE(canvas) << error;
  return canvas;
}

TerminalFrame filled(TerminalSize size, FrameCell cell) {
  TerminalFrame frame;
  frame.size = size;
  frame.area = size;
  frame.cells.assign(static_cast<std::size_t>(size.rows * size.columns), cell);
  return frame;
}

TEST(TerminalCanvas, WhatTheEntrySaysAndNothingWrittenBeforeTheFirstFrame) {
  const auto colour = openCanvas("xterm-256color");
  ASSERT_TRUE(colour);
  EXPECT_TRUE(colour->colors());
  EXPECT_EQ(colour->depth(), ColorDepth::Sixteen);
  EXPECT_EQ(colour->size(), (TerminalSize{25, 40}));
  EXPECT_EQ(colour->cursorTo(24, 0), "\x1b[25;1H");
  // ncurses' own start (the alternate screen among it) is never sent: the modes are ours.
  const std::string first = colour->update();
  EXPECT_EQ(first.find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(colour->update(), "") << "nothing has changed";
}

TEST(TerminalCanvas, AnEntryWithoutColoursOrWithoutCursorAddressing) {
  {
    const auto mono = openCanvas("vt100");
    ASSERT_TRUE(mono);
    EXPECT_FALSE(mono->colors());
    EXPECT_TRUE(mono->wrapsAtRightEdge());
  }
  std::string error;
  EXPECT_FALSE(TerminalCanvas::open("dumb", {25, 40}, error));
  EXPECT_NE(error.find("TERM=dumb cannot place text"), std::string::npos) << error;
  EXPECT_FALSE(TerminalCanvas::open("", {25, 40}, error) == nullptr) << "a fallback: " << error;
}

TEST(TerminalCanvas, BlanksAreErasedWhateverForegroundTheyHad) {
  const auto canvas = openCanvas("xterm-256color");
  ASSERT_TRUE(canvas);
  canvas->update();
  // Blanks on blue whose foregrounds differ from cell to cell, as a cleared text screen's do.
  TerminalFrame frame = filled({25, 40}, FrameCell{U' ', 14, 1});
  for (std::size_t i = 0; i < frame.cells.size(); i += 2) frame.cells[i].foreground = 15;
  frame.areaCell(3, 3) = FrameCell{U'A', 15, 1};
  canvas->paint(frame);
  const std::string bytes = canvas->update();
  EXPECT_LT(bytes.size(), 120u) << "the blanks were written one by one";
  EXPECT_EQ(bytes.find("    "), std::string::npos);
  EXPECT_NE(bytes.find('A'), std::string::npos);

  // A repaint forced draws it all again.
  canvas->forceRepaint();
  canvas->paint(frame);
  EXPECT_NE(canvas->update().find('A'), std::string::npos);
}

// An xterm-256color terminal (or the Linux console, with its eight colours and bold) as far as
// the canvas drives it: cursor moves, erasing in the background in force, colours, bold,
// repeats, and the wrap that waits after the last column.
class Xterm {
 public:
  explicit Xterm(TerminalSize size)
      : size_(size), cells_(static_cast<std::size_t>(size.rows * size.columns)) {}

  void feed(const std::string& bytes) {
    for (const char32_t c : decodeUtf8(bytes)) take(c);
  }
  // What a cell shows: its glyph and the colours that can be seen (none for a blank's
  // foreground), as the terminal's colour numbers.
  struct Shown {
    char32_t glyph = U' ';
    int foreground = -1;
    int background = -1;
    bool bold = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown at(int row, int column) const {
    Shown shown = cells_[static_cast<std::size_t>(row * size_.columns + column)];
    if (shown.glyph == U' ' || shown.glyph == U'\u00a0') {
      shown.foreground = -1;
      shown.bold = false;
    }
    return shown;
  }

 private:
  void take(char32_t c) {
    if (!sequence_.empty()) {
      sequence_ += static_cast<char>(c);
      if (sequence_ == "\x1b(" || sequence_ == "\x1b[") return;
      if (sequence_ == "\x1bM") {  // reverse index: up a row (never at the top here)
        row_ = std::max(row_ - 1, 0);
        return sequence_.clear();
      }
      if (sequence_.size() == 3 && sequence_[1] == '(') return sequence_.clear();
      if (c >= 0x40 && c <= 0x7e) {
        csi(sequence_.substr(2, sequence_.size() - 3), static_cast<char>(c));
        sequence_.clear();
      }
      return;
    }
    switch (c) {
      case U'\x1b': sequence_ = "\x1b"; return;
      case U'\r': column_ = 0; return;
      case U'\n': row_ = std::min(row_ + 1, size_.rows - 1); return;
      // From a wrap that waits, a backspace goes back from the last column, as xterm's does.
      case U'\b': column_ = std::max(std::min(column_, size_.columns - 1) - 1, 0); return;
      case U'\x0f': return;  // back to the first character set
      default: put(c);
    }
  }
  void put(char32_t c) {
    if (column_ >= size_.columns) {  // the wrap that waited
      column_ = 0;
      row_ = std::min(row_ + 1, size_.rows - 1);
    }
    cells_[static_cast<std::size_t>(row_ * size_.columns + column_)] = {c, fg_, bg_, bold_};
    last_ = c;
    ++column_;
  }
  void csi(const std::string& text, char final) {
    std::vector<int> p;
    std::string number;
    for (const char ch : text + ";") {
      if (ch == ';') {
        p.push_back(number.empty() ? -1 : std::stoi(number));
        number.clear();
      } else {
        number += ch;
      }
    }
    const auto arg = [&p](std::size_t i, int otherwise) {
      return i < p.size() && p[i] >= 0 ? p[i] : otherwise;
    };
    switch (final) {
      case 'H': row_ = arg(0, 1) - 1, column_ = arg(1, 1) - 1; break;
      case 'G': column_ = arg(0, 1) - 1; break;
      case 'd': row_ = arg(0, 1) - 1; break;
      case 'C': column_ = std::min(column_ + arg(0, 1), size_.columns - 1); break;
      case 'D': column_ = std::max(std::min(column_, size_.columns - 1) - arg(0, 1), 0); break;
      case 'A': row_ = std::max(row_ - arg(0, 1), 0); break;
      case 'B': row_ = std::min(row_ + arg(0, 1), size_.rows - 1); break;
      case 'b':
        for (int i = 0; i < arg(0, 1); ++i) put(last_);
        break;
      case 'J':
        for (Shown& cell : cells_) cell = {U' ', fg_, bg_, false};
        break;
      case 'K':
        for (int c = std::min(column_, size_.columns - 1); c < size_.columns; ++c)
          cells_[static_cast<std::size_t>(row_ * size_.columns + c)] = {U' ', fg_, bg_, false};
        break;
      case 'm': sgr(p); break;
      default: ADD_FAILURE() << "a sequence this terminal does not know: " << text << final;
    }
  }
  void sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int n = std::max(p[i], 0);
      if (n == 0) {
        fg_ = bg_ = -1;
        bold_ = false;
      } else if (n == 1)
        bold_ = true;
      else if (n == 39)
        fg_ = -1;
      else if (n == 49)
        bg_ = -1;
      else if (n >= 30 && n <= 37)
        fg_ = n - 30;
      else if (n >= 40 && n <= 47)
        bg_ = n - 40;
      else if (n >= 90 && n <= 97)
        fg_ = n - 90 + 8;
      else if (n >= 100 && n <= 107)
        bg_ = n - 100 + 8;
      else
        ADD_FAILURE() << "an SGR this terminal does not know: " << n;
    }
  }

  TerminalSize size_;
  std::vector<Shown> cells_;
  std::string sequence_;
  int row_ = 0;
  int column_ = 0;
  int fg_ = -1;
  int bg_ = -1;
  bool bold_ = false;
  char32_t last_ = U' ';
};

// The frame of a text screen in a terminal of `size`: a border, and the cells of a screen
// area of 25 x 40 at its centre, drawn at random from a few glyphs and colours (the
// terminal's default colours among them, as the notice of a small terminal has) so that
// neighbouring frames share some of their cells and differ in others.
TerminalFrame randomFrame(std::mt19937& random, TerminalSize size, std::uint8_t border) {
  constexpr char32_t kGlyphs[] = {U' ', U' ', U' ', U'A', U'7', U'\u00a0', U'▀', U'▄'};
  TerminalFrame frame;
  frame.size = size;
  frame.fill = {U' ', border, border};
  frame.area = {25, 40};
  frame.origin = {(size.rows - 25) / 2, (size.columns - 40) / 2};
  frame.cells.resize(1000);
  for (FrameCell& cell : frame.cells) {
    const auto pick = random() % 6;
    cell.glyph = kGlyphs[random() % std::size(kGlyphs)];
    cell.background = pick == 0 ? 3 : pick == 4 ? kDefaultColor : 1;
    cell.foreground = static_cast<std::uint8_t>(pick == 1   ? 14
                                                : pick == 2 ? 7
                                                : pick == 5 ? kDefaultColor
                                                            : 15);
  }
  return frame;
}

TEST(TerminalCanvas, WhatItSendsBringsTheTerminalToEachFrame) {
  // Frames that change a few cells, many, the border and the size, one after the other; the
  // terminal must show each exactly, blanks in any foreground.
  struct Case {
    const char* term;
    ColorDepth depth;
    TerminalSize size;
  };
  const Case cases[] = {{"xterm-256color", ColorDepth::Sixteen, {25, 40}},
                        {"xterm-256color", ColorDepth::Sixteen, {30, 81}},
                        {"xterm-256color", ColorDepth::Sixteen, {60, 200}},
                        {"linux", ColorDepth::Eight, {30, 81}}};
  std::mt19937 random(7);
  for (const auto& [term, depth, size] : cases) {
    const auto canvas = openCanvas(term, size);
    ASSERT_TRUE(canvas);
    Xterm xterm(size);
    TerminalFrame frame = randomFrame(random, size, 1);
    for (int round = 0; round < 40; ++round) {
      if (round % 10 == 9) {
        frame = randomFrame(random, size, round % 20 == 9 ? 4 : 1);
      } else {
        for (int change = 0; change < 1 + round * 7; ++change) {
          FrameCell& cell = frame.cells[random() % frame.cells.size()];
          cell = randomFrame(random, size, 1).cells[random() % 1000];
        }
      }
      canvas->paint(frame);
      xterm.feed(canvas->update());
      for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
          const FrameCell& cell = std::as_const(frame).at(row, column);
          const TerminalColors colors = terminalColorsFor(cell.foreground, cell.background, depth);
          Xterm::Shown wanted{cell.glyph, colors.foreground, colors.background, colors.bold};
          if (cell.glyph == U' ' || cell.glyph == U'\u00a0') {
            wanted.foreground = -1;
            wanted.bold = false;
          }
          ASSERT_EQ(xterm.at(row, column), wanted)
              << term << " " << size.columns << " x " << size.rows << ", round " << round
              << ", cell " << row << ", " << column;
        }
      }
    }
  }
}

// Whether `xterm` shows `frame` as a terminal of colour `depth` should.
::testing::AssertionResult shows(const Xterm& xterm, const TerminalFrame& frame, ColorDepth depth) {
  for (int row = 0; row < frame.size.rows; ++row) {
    for (int column = 0; column < frame.size.columns; ++column) {
      const FrameCell& cell = frame.at(row, column);
      const TerminalColors colors = terminalColorsFor(cell.foreground, cell.background, depth);
      Xterm::Shown wanted{cell.glyph, colors.foreground, colors.background, colors.bold};
      if (cell.glyph == U' ' || cell.glyph == U'\u00a0') {
        wanted.foreground = -1;
        wanted.bold = false;
      }
      if (!(xterm.at(row, column) == wanted)) {
        return ::testing::AssertionFailure() << "cell " << row << ", " << column;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TerminalCanvas, ABorderTheTerminalCannotClearToIsSentInParts) {
  // screen erases in the terminal's default colours only: its border is written cell by
  // cell, a part at a time, whatever the terminal's size.
  const TerminalSize size{300, 800};
  const auto canvas = openCanvas("screen", size);
  ASSERT_TRUE(canvas);
  std::mt19937 random(5);
  const std::size_t mostPerPart = TerminalCanvas::kMostBytesAtOnce + 4 * 800;
  const auto drawAll = [&](Xterm& xterm, int partsBeforeChange, const TerminalFrame* change) {
    int parts = 0;
    std::size_t largest = 0;
    do {
      if (parts == partsBeforeChange && change) canvas->paint(*change);
      const std::string part = canvas->update();
      largest = std::max(largest, part.size());
      xterm.feed(part);
      ++parts;
    } while (canvas->drawing());
    EXPECT_LE(largest, mostPerPart);
    return parts;
  };
  {
    Xterm xterm(size);
    const TerminalFrame frame = randomFrame(random, size, 1);
    canvas->paint(frame);
    EXPECT_GE(drawAll(xterm, -1, nullptr), 3);
    EXPECT_TRUE(shows(xterm, frame, ColorDepth::Eight));
    canvas->paint(frame);
    EXPECT_EQ(canvas->update(), "") << "shown whole: nothing more";
  }
  {
    // A screen change while the border is written is drawn with the rest; a border change
    // starts again.
    Xterm xterm(size);
    canvas->forceRepaint();
    TerminalFrame frame = randomFrame(random, size, 1);
    canvas->paint(frame);
    frame.cells[500] = FrameCell{U'Q', 14, 3};
    drawAll(xterm, 2, &frame);
    EXPECT_TRUE(shows(xterm, frame, ColorDepth::Eight));
    canvas->paint(randomFrame(random, size, 4));
    const TerminalFrame blue = randomFrame(random, size, 1);
    drawAll(xterm, 1, &blue);
    EXPECT_TRUE(shows(xterm, blue, ColorDepth::Eight));
  }
}

TEST(TerminalCanvas, ColoursAreSentOnlyWhereTheColoursInForceChange) {
  const auto canvas = openCanvas("xterm-256color");
  ASSERT_TRUE(canvas);
  TerminalFrame frame = filled({25, 40}, FrameCell{U' ', 15, 1});
  frame.areaCell(0, 0) = FrameCell{U'R', 15, 1};
  canvas->paint(frame);
  canvas->update();
  // Text in the colours in force: no colour at all. Blanks on another background: only the
  // background. Both colours new: one sequence for both.
  frame.areaCell(2, 2) = FrameCell{U'A', 15, 1};
  canvas->paint(frame);
  EXPECT_EQ(canvas->update().find("\x1b[9"), std::string::npos);
  frame.areaCell(5, 0) = FrameCell{U' ', 14, 3};
  canvas->paint(frame);
  const std::string blank = canvas->update();
  EXPECT_EQ(blank.find("\x1b[9"), std::string::npos) << "a blank's foreground was sent";
  frame.areaCell(7, 7) = FrameCell{U'Z', 14, 4};
  canvas->paint(frame);
  const std::string both = canvas->update();
  EXPECT_NE(both.find("\x1b[93;41m"), std::string::npos) << both;
  // Nothing is reset at the end of a frame, and a frame that changes nothing sends nothing.
  EXPECT_EQ(both.find("\x1b[m"), std::string::npos) << both;
  canvas->paint(frame);
  EXPECT_EQ(canvas->update(), "");
}

TEST(TerminalCanvas, AFrameCostsWhatChangedWhateverTheTerminalsSize) {
  // The largest size drawn in: the border is cleared once, and a screen change sends only the
  // changed cells of the screen area.
  const TerminalSize size{kLargestTerminalSide, kLargestTerminalSide};
  const auto canvas = openCanvas("xterm-256color", size);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->size(), size);
  std::mt19937 random(3);
  TerminalFrame frame = randomFrame(random, size, 1);
  canvas->paint(frame);
  EXPECT_LT(canvas->update().size(), 8000u);
  frame.cells[500] = FrameCell{U'Q', 14, 3};
  canvas->paint(frame);
  EXPECT_LT(canvas->update().size(), 40u);
  canvas->resize({65535, 65535});
  EXPECT_EQ(canvas->size(), size) << "a side above the largest counts as the largest";
}

// Terminal types of our own, compiled with tic into a folder that TERMINFO names for as long
// as the test runs: each is xterm-256color with one capability changed.
class HostileEntry : public test::TempDirTest {
 protected:
  void TearDown() override {
    ::unsetenv("TERMINFO");
    TempDirTest::TearDown();
  }
  // Compiles an entry `name` with the capability `change` ("cup=...") over xterm-256color.
  void compile(const std::string& name, const std::string& change) {
    {
      std::ofstream source(dir_ / "entry.src");
      source << name << "|a hostile entry,\n\t" << change << ",\n\tuse=xterm-256color,\n";
    }
    const std::string command =
        "tic -x -o '" + dir_.string() + "' '" + (dir_ / "entry.src").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << change;
    ::setenv("TERMINFO", dir_.c_str(), 1);
  }
};

TEST_F(HostileEntry, ACapabilityThatTakesAStringForANumberIsMissing) {
  // Where cursor addressing is lost, the entry cannot show the guide: refused in words.
  compile("cup-s", R"(cup=\E[%i%p1%s;%p2%sH)");
  std::string error;
  EXPECT_FALSE(TerminalCanvas::open("cup-s", {25, 40}, error));
  EXPECT_NE(error.find("TERM=cup-s cannot place text"), std::string::npos) << error;
  // Where colours are lost, the terminal has none.
  compile("setaf-s", R"(setaf=\E[3%p1%sm)");
  const auto plain = openCanvas("setaf-s");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->colors());
  // Where a way to move or to repeat is lost, the others draw every frame.
  const char* const others[] = {R"(hpa=\E[%i%p1%sG)",          R"(vpa=\E[%i%p1%:-3sd)", R"(rep@)",
                                R"(rep=%p1%c\E[%p2%{1}%-%sb)", R"(cuf=\E[%p1%lC)",      R"(cuf@)"};
  std::mt19937 random(11);
  for (const char* change : others) {
    compile("moves-s", change);
    const auto canvas = openCanvas("moves-s");
    ASSERT_TRUE(canvas) << change;
    Xterm xterm({25, 40});
    for (int round = 0; round < 4; ++round) {
      const TerminalFrame frame = randomFrame(random, {25, 40}, 1);
      canvas->paint(frame);
      xterm.feed(canvas->update());
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 40; ++column) {
          ASSERT_EQ(xterm.at(row, column).glyph, frame.at(row, column).glyph)
              << change << ", round " << round << ", cell " << row << ", " << column;
        }
      }
    }
  }
}

TEST_F(HostileEntry, NumbersKeptAndPaddingTakenFromWhatIsSent) {
  // A variable named s, a character constant 's' and "%%s" are no string parameters; the
  // padding goes from the bytes sent, wherever the entry puts it.
  compile("numbers", R"(cup=$<2>\E[%i%p1%Ps%gs%d;%p2%'s'%-%'s'%+%d%%sH$<5/>)");
  const auto canvas = openCanvas("numbers");
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->cursorTo(2, 3), "\x1b[3;4%sH");
}

}  // namespace
}  // namespace rivuk
