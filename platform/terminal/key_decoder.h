#pragma once
// Terminal input as PC keystrokes. A byte-at-a-time state machine splits what the terminal
// sends into characters (UTF-8), control sequences (CSI, SS3, in their 7-bit and C1 forms)
// and control strings (OSC, DCS, APC, PM, SOS), and a table of ours turns each key among them
// into the keystroke a PC keyboard gives for it. Keys, mouse reports and the answers to the
// start's questions come out as one stream, in the order the terminal sent them. Bytes and
// time are the only inputs: no I/O, no library state, no globals, so the decoding is tested
// and fuzzed without a terminal or a clock.
//
// Every state holds a bounded number of bytes; a sequence that is malformed or longer than any
// a terminal sends for a key is dropped whole. A lone Escape (and Alt sent as an Escape before
// the key) is told apart from the start of a sequence by a short wait.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/keystroke.h"
#include "platform/pc_keys.h"

namespace rivuk {

// A key string a terminal's terminfo entry names, with the key it stands for; read outside
// the decoder (terminfo_keys.h) and handed in.
struct KeyString {
  std::string bytes;
  KeyEvent event;
};

// A mouse report in the SGR form (CSI < b ; column ; row M, or m for a release).
struct PointerEvent {
  int button = 0;  // 0-2 the buttons, 3 none; 64 and up the wheel
  int column = 0;  // counted from 1
  int row = 0;
  bool released = false;
  bool motion = false;
  Modifiers modifiers;
  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// An answer to one of the start's questions, whole, in its 7-bit form ("ESC [ ? 62 ; 4 c").
struct TerminalAnswer {
  std::string text;
  friend bool operator==(const TerminalAnswer&, const TerminalAnswer&) = default;
};

// One thing the terminal sent: a key, a mouse report or an answer.
using DecodedEvent = std::variant<KeyEvent, PointerEvent, TerminalAnswer>;

// What some bytes completed, in the order the terminal sent it.
using DecodedInput = std::vector<DecodedEvent>;

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // How long bytes that may begin a longer sequence wait for its rest before they count as
  // keys on their own (a lone Escape) or are dropped (a cut sequence).
  static constexpr std::chrono::milliseconds kEscapeWait{50};
  // The most bytes a control sequence keeps; no key's is longer.
  static constexpr std::size_t kLongestSequence = 64;
  // The most bytes a control string keeps; longer ones are swallowed without being kept.
  static constexpr std::size_t kLongestString = 256;

  // `quitCharacter` is the terminal's own quit character (`stty quit`, Ctrl+\ by default),
  // which stops a program in a terminal as Ctrl+Break does on the PC: that key, sent as the
  // byte or in a keyboard protocol's form, comes out as Ctrl+Break.
  explicit KeyDecoder(std::vector<KeyString> terminfoKeys = {},
                      std::optional<std::uint8_t> quitCharacter = std::nullopt);

  // Decodes bytes read at `now`, appending what they complete to `out`. A wait that ran out
  // before `now` is settled first.
  void feed(std::span<const std::uint8_t> bytes, Clock::time_point now, DecodedInput& out);
  // Settles what waits once its wait has run out by `now`.
  void expire(Clock::time_point now, DecodedInput& out);

  // Until when bytes wait for the rest of their sequence; nullopt when none wait.
  std::optional<Clock::time_point> deadline() const;

  // Answers to questions just asked are awaited until `until`. Meanwhile bytes that may
  // begin one (Escape, a CSI sequence, an APC string) wait for their rest until then rather
  // than for the Escape wait, however slowly it comes; whatever of them is still open then
  // is dropped whole, so that no part of an answer becomes a key.
  void awaitAnswers(Clock::time_point until);
  // The answers awaited are in: bytes still open from here on wait as any others do.
  void answersIn();

 private:
  enum class State : std::uint8_t {
    Ground,
    Utf8,           // within a UTF-8 character
    Escape,         // after ESC
    Csi,            // after CSI: parameters, intermediates, then the final byte
    CsiDrop,        // a malformed or overlong CSI sequence, dropped up to its final byte
    Ss3,            // after SS3
    LinuxFunction,  // after "ESC [ [": the Linux console's F1-F5
    OldMouse,       // after "CSI M": three bytes of an old-style mouse report
    String,         // within OSC, DCS, APC, PM or SOS, up to ST or BEL
    StringEscape,   // ESC within a string: ST if a backslash follows
  };

  void settle(Clock::time_point now, DecodedInput& out);
  void take(std::uint8_t byte, DecodedInput& out);
  void ground(std::uint8_t byte, DecodedInput& out);
  void escape(std::uint8_t byte, DecodedInput& out);
  void csi(std::uint8_t byte, DecodedInput& out);
  void ss3(std::uint8_t byte, DecodedInput& out);
  void utf8(std::uint8_t byte, DecodedInput& out);
  void string(std::uint8_t byte, DecodedInput& out);
  void c1(std::uint8_t byte);
  // Leaves a sequence that a byte broke off, then takes that byte afresh.
  void abandon(std::uint8_t byte, DecodedInput& out);

  void enter(State state);
  void toGround();
  void startSequence(State state, std::uint8_t introducer);
  bool keep(std::uint8_t byte, std::size_t bound);

  void dispatchCsi(std::uint8_t final, DecodedInput& out);
  void dispatchSs3(std::uint8_t final, DecodedInput& out);
  void dispatchString(DecodedInput& out);
  void emit(std::optional<KeyEvent> event, DecodedInput& out);
  bool emitTerminfoKey(std::uint8_t final, DecodedInput& out);

  std::vector<KeyString> terminfoKeys_;
  std::optional<KeyEvent> quitKey_;  // the key the quit character stands for
  State state_ = State::Ground;
  bool alt_ = false;             // an Escape came before what is being decoded
  std::uint8_t introducer_ = 0;  // what began the sequence or string ('[', 'O', ']', ...)
  bool c1Introducer_ = false;    // it came as one C1 byte
  std::array<std::uint8_t, kLongestString> kept_{};
  std::size_t keptLength_ = 0;
  bool overlong_ = false;  // a string longer than is kept
  int oldMouseBytes_ = 0;
  char32_t codepoint_ = 0;  // the UTF-8 character being read
  int continuationBytes_ = 0;
  std::uint8_t lowest_ = 0x80, highest_ = 0xbf;  // what the next continuation byte may be
  // Whether the bytes held may be the start of an answer.
  bool mayBeginAnswer() const;
  // Whether they wait for an answer's rest: they may begin one, and answers were awaited
  // when they began.
  bool awaitingAnswer() const;

  std::optional<Clock::time_point> pendingSince_;
  std::optional<Clock::time_point> answersUntil_;
};

}  // namespace rivuk
