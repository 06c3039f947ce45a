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
#include <vector>

#include <termkey.h>

#include "platform/keystroke.h"

namespace rivuk {

// The PC key event for one key as libtermkey reports it; nullopt for keys a PC keyboard has
// no keystroke for (a lone Pause, mouse reports, answers to queries).
std::optional<KeyEvent> pcKeyFor(const TermKeyKey& key);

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
  std::unique_ptr<void, TermKeyDeleter> termkey_;
  std::optional<Clock::time_point> pendingSince_;
};

}  // namespace rivuk
