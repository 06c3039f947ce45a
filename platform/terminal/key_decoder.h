#pragma once
// Terminal input as PC keystrokes. libtermkey splits the bytes into keys (escape sequences of
// any TERM, Escape-prefixed Alt, the kitty keyboard protocol); a table of ours turns each key
// into the keystroke a PC keyboard gives for it. Bytes and time are the only inputs, so the
// decoding is tested and fuzzed without a terminal or a clock.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <termkey.h>

#include "platform/keystroke.h"

namespace rivuk {

// The PC key event for one key as libtermkey reports it; nullopt for keys a PC keyboard has
// no keystroke for (a lone Pause, mouse reports, answers to queries).
std::optional<KeyEvent> pcKeyFor(const TermKeyKey& key);

// Holds back the control sequences libtermkey must never see: CSI sequences ("ESC [" or the
// byte 0x9B, up to a byte from 0x40 to 0x7F as libtermkey reads them) with an intermediate
// byte (0x20-0x2F), which no key sends and on which libtermkey 0.22 indexes its tables out of
// bounds; CSI sequences with a number larger than any key's, which it turns into characters
// it cannot hold; and CSI sequences longer than any key's. Other bytes pass on unchanged and in
// order; a sequence that cannot be judged yet is kept until its end arrives or its wait runs
// out.
class SequenceGuard {
 public:
  // Appends to `out` what may go on.
  void take(std::span<const std::uint8_t> bytes, std::string& out);
  // The wait has run out: what is kept goes on, unless it is a sequence to drop.
  void release(std::string& out);
  bool holding() const { return state_ != State::Ground; }

 private:
  enum class State : std::uint8_t { Ground, Escape, Sequence };
  void take(std::uint8_t byte, std::string& out);
  void reset();

  State state_ = State::Ground;
  std::string held_;
  bool drop_ = false;         // the kept sequence is one to drop
  long parameter_ = 0;        // the number being read in it
  int continuationBytes_ = 0;  // still to come of a UTF-8 character (0x9B may be one)
};

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a lone Escape waits for the rest of a sequence before it counts as the key.
  static constexpr std::chrono::milliseconds kEscapeWait{50};

  // `term` names the terminfo entry whose key sequences are known besides the common ones.
  explicit KeyDecoder(const char* term);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // The keys completed by these bytes, read at `now`, in order. Bytes that may begin a longer
  // sequence wait for more.
  std::vector<KeyEvent> feed(std::span<const std::uint8_t> bytes, Clock::time_point now);

  // The keys whose wait has run out by `now`: an Escape nothing followed.
  std::vector<KeyEvent> expire(Clock::time_point now);

  // Until when bytes wait for the rest of their sequence; nullopt when none wait.
  std::optional<Clock::time_point> deadline() const;

 private:
  void drain(std::vector<KeyEvent>& out, Clock::time_point now);
  // Lets out whatever waits as it stands; false when that freed no room.
  bool forceOut(std::vector<KeyEvent>& out);

  struct TermKeyDeleter {
    void operator()(void* tk) const;
  };
  void push(std::string_view bytes, std::vector<KeyEvent>& out, Clock::time_point now);

  std::unique_ptr<void, TermKeyDeleter> termkey_;
  SequenceGuard guard_;
  std::optional<Clock::time_point> pendingSince_;
};

}  // namespace rivuk
