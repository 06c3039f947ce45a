#pragma once
// What the terminal can do beyond its terminfo entry, found out by asking it: whether it
// answers the kitty keyboard protocol's query, whether it takes kitty graphics, whether its
// device attributes name sixel graphics, and how many pixels its cells have. The primary
// device attributes query goes last; every terminal answers it, so its answer ends the
// wait. Keys typed meanwhile are kept for the key decoder.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

class ProbeReplies {
 public:
  // Takes bytes read while waiting. Returns true once the device attributes have come.
  bool feed(std::span<const std::uint8_t> bytes);
  // Ends the wait: bytes held as the possible start of an answer count as typed after all.
  void finish();

  const TerminalFeatures& features() const { return features_; }
  // Everything read that was not an answer, in order.
  const std::string& typed() const { return typed_; }
  // The same, handed over: what is taken is not given again.
  std::string takeTyped() { return std::exchange(typed_, {}); }

 private:
  // Length of the answer at the start of `rest`: 0 when it is none, -1 when it may be one
  // but has not fully arrived.
  int answerLength(std::string_view rest);
  int graphicsAnswerLength(std::string_view rest);
  int cellSizeAnswerLength(std::string_view rest);

  TerminalFeatures features_;
  std::string held_;
  std::string typed_;
};

}  // namespace rivuk
