#pragma once
// What the terminal can do beyond its terminfo entry, found out by asking it: whether it
// answers the kitty keyboard protocol's query, whether it takes kitty graphics, whether its
// device attributes name sixel graphics, and how many pixels its cells have. The primary
// device attributes query goes last; every terminal answers it, so its answer ends the
// wait. The key decoder tells the answers from keys typed meanwhile and hands them here.

#include <string_view>

namespace rivuk {

struct TerminalFeatures {
  bool kittyKeyboard = false;  // answered "CSI ? flags u"
  bool kittyGraphics = false;  // answered the graphics query with "OK"
  bool sixel = false;          // device attributes include 4
  int cellWidth = 0;           // pixels of one cell, as answered to "CSI 16 t"; 0 unanswered
  int cellHeight = 0;
  bool answered = false;       // the device attributes came back at all
};

// The kitty keyboard flags query, the kitty graphics query (a 1 x 1 test image), the cell
// size in pixels, then the primary device attributes query.
inline constexpr std::string_view kProbeQuery =
    "\x1b[?u\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";

// The cell size query alone, asked again when the cells may have changed.
inline constexpr std::string_view kCellSizeQuery = "\x1b[16t";

class ProbeReplies {
 public:
  // Takes one whole answer in its 7-bit form ("ESC [ ? 62 ; 4 c", "ESC _ G ... ESC \"), as
  // the key decoder hands them on. Answers to other questions change nothing.
  void take(std::string_view answer);
  const TerminalFeatures& features() const { return features_; }

 private:
  void takeCellSize(std::string_view parameters);
  void takeGraphics(std::string_view body);

  TerminalFeatures features_;
};

}  // namespace rivuk
