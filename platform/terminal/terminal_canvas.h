#pragma once
// The terminal's cells as ncurses keeps them, and the least bytes that bring the terminal's
// screen up to a frame. ncurses never writes to the terminal here: it writes into memory, and
// the platform sends those bytes, with whatever else the frame needs, in one write, through
// its own non-blocking descriptor. The modes (alternate screen, cursor) and the terminal's
// settings are the platform's too, so ncurses' own start-up and ending bytes are dropped.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_colors.h"

struct screen;

namespace rivuk {

class TerminalCanvas {
 public:
  // Loads the terminfo entry of `term` (the direct-colour entry of its family where the
  // environment says the terminal takes direct colour; a fallback where terminfo does not
  // know it) for a terminal of `size`. Nothing is written anywhere. On failure returns null
  // and says why in `error`.
  static std::unique_ptr<TerminalCanvas> open(const std::string& term, TerminalSize size,
                                              std::string& error);
  ~TerminalCanvas();
  TerminalCanvas(const TerminalCanvas&) = delete;
  TerminalCanvas& operator=(const TerminalCanvas&) = delete;

  // The terminal type in use, and what its entry says.
  const std::string& term() const { return term_; }
  bool colors() const { return colors_; }
  ColorDepth depth() const { return depth_; }
  bool wrapsAtRightEdge() const;  // auto margins
  // A string capability without its padding marks ("$<5>"); empty where the entry has none.
  std::string capability(const char* name) const;
  // The cursor moved to a 0-based row and column.
  std::string cursorTo(int row, int column) const;

  TerminalSize size() const;
  void resize(TerminalSize size);
  // The next update clears the terminal and draws every cell again.
  void forceRepaint();
  // Puts `frame` into the cells; update() then gives the bytes that show it.
  void paint(const TerminalFrame& frame);
  std::string update();

 private:
  TerminalCanvas(screen* screen, std::FILE* output, std::FILE* input, std::string term);
  int pairFor(int foreground, int background);
  std::string take();

  screen* screen_;
  std::FILE* output_;  // a file in memory: what ncurses writes
  std::FILE* input_;   // never read
  std::string term_;
  bool colors_ = false;
  ColorDepth depth_ = ColorDepth::Eight;
  int pairLimit_ = 0;
  std::map<std::pair<int, int>, int> pairs_;
};

}  // namespace rivuk
