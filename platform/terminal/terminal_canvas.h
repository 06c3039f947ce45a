#pragma once
// What the terminal shows, and the bytes that bring it up to the next frame: only the cells
// that changed, each reached by the cheapest cursor move the terminal type offers, colours set
// only where the colours in force change, a blank end of a row erased rather than written, the
// whole screen cleared in the border colour where the border (or the terminal's size) changed.
// Only the capabilities come from terminfo (through ncurses' tigetstr and tparm); the frames
// and their difference are kept here, in the terminal's cells once at most, so no terminal
// size costs more memory or time than the screen it shows. Nothing is written to the terminal
// here: the platform sends the bytes, with whatever else the frame needs, in one write.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_colors.h"

struct term;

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

  // The size drawn in: the terminal's, each side at most kLargestTerminalSide.
  TerminalSize size() const { return size_; }
  void resize(TerminalSize size);
  // The next update clears the terminal and draws every cell again, with no colour nor cursor
  // position assumed. Whatever else is written to the terminal between updates must leave
  // the cursor and the colours as they were, or be followed by this.
  void forceRepaint();
  // Takes `frame` (of size()) as the one to show; update() then gives the bytes that show it.
  void paint(const TerminalFrame& frame);
  // The bytes that bring the terminal up to the frame painted last, or the next part of them:
  // a border that the terminal cannot clear to (one that does not erase in the background in
  // force) is written cell by cell, kMostBytesAtOnce at a time, so that no terminal size
  // costs more memory than the bytes of one part. While drawing() says more is to come, the
  // next update goes on where this one stopped (a frame of another layout painted meanwhile
  // starts afresh; one of the same layout is drawn in the part still to come).
  std::string update();
  bool drawing() const { return border_.has_value(); }
  static constexpr std::size_t kMostBytesAtOnce = 64 * 1024;

 private:
  // The terminal's colours in force: colour numbers (-1 the terminal's default) and bold.
  struct Pen {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  struct Capabilities;
  class Painter;

  // A border being written row by row after the terminal was cleared to `blank`.
  struct BorderDrawing {
    TerminalFrame layout;  // the frame it began for: its size, fill and area are the same
    FrameCell blank;
    int nextRow = 0;
  };

  TerminalCanvas(::term* entry, std::string name);
  void drawBorder(Painter& painter, const TerminalFrame& wanted, std::string& out);

  ::term* entry_;
  std::string term_;
  std::unique_ptr<Capabilities> caps_;
  bool colors_ = false;
  ColorDepth depth_ = ColorDepth::Eight;
  TerminalSize size_;
  std::optional<TerminalFrame> wanted_;  // the frame to show next
  std::optional<TerminalFrame> shown_;   // what the terminal shows; none: unknown
  std::optional<Pen> pen_;               // none: unknown
  std::optional<TerminalSize> cursor_;   // the cursor's cell; none: unknown
  std::optional<BorderDrawing> border_;  // a border still being written
};

// The line a terminal without colours ends with, after its report: what to set instead of
// the type `term`.
std::string noColoursAdvice(const std::string& term);

}  // namespace rivuk
