#pragma once
// What the terminal can do beyond its terminfo entry, found out by asking it: whether it
// answers the kitty keyboard protocol's query, whether it takes kitty graphics, whether its
// device attributes name sixel graphics, and how many pixels its cells have. The primary
// device attributes query goes last; every terminal answers it, so its answer ends the
// wait. The key decoder tells the answers from keys typed meanwhile and hands them here.

#include <string>
#include <string_view>

namespace rivuk {

struct TerminalFeatures {
  bool kittyKeyboard = false;  // answered "CSI ? flags u"
  bool kittyGraphics = false;  // answered the graphics query with "OK"
  bool sixel = false;          // device attributes include 4
  int cellWidth = 0;           // pixels of one cell, as answered to "CSI 16 t"; 0 unanswered
  int cellHeight = 0;
  bool synchronizedUpdate = false;  // mode 2026 reported as set or reset, so known
  bool answered = false;            // the device attributes came back at all
};

// The questions of the start: the kitty keyboard flags, the kitty graphics query (a 1 x 1
// test image; left out where a terminal multiplexer would take it for a title, see
// startQuestions), the cell size in pixels, whether synchronized update (mode 2026) is
// known, then the primary device attributes.
inline constexpr std::string_view kKeyboardQuery = "\x1b[?u";
inline constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kCellSizeQuery = "\x1b[16t";
inline constexpr std::string_view kSynchronizedUpdateQuery = "\x1b[?2026$p";
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

// The questions asked at the start, in that order. Inside tmux or screen (`tmux` set, or a
// terminal type of theirs) the graphics query is not asked: they pass no such string on
// and would show it as the pane's title.
std::string startQuestions(bool inMultiplexer);
// Whether the environment (TMUX, STY) or the terminal type says the guide runs inside tmux
// or screen.
bool insideMultiplexer(const char* tmux, const char* sty, std::string_view term);

// A frame bracketed as one synchronized update, so that the terminal shows it whole.
inline constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";
inline constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";

class ProbeReplies {
 public:
  // Takes one whole answer in its 7-bit form ("ESC [ ? 62 ; 4 c", "ESC _ G ... ESC \"), as
  // the key decoder hands them on. Answers to other questions change nothing.
  void take(std::string_view answer);
  const TerminalFeatures& features() const { return features_; }

 private:
  void takeCellSize(std::string_view parameters);
  void takeGraphics(std::string_view body);
  void takeModeReport(std::string_view parameters);

  TerminalFeatures features_;
};

}  // namespace rivuk
