#pragma once
// The terminal's input: read from its descriptor a slice at a time, decoded by our key decoder
// into keys, mouse presses and answers, the keys and presses held for the guide in the order
// they came (each shown to the key intercept as it is read), and the answers to the start's
// questions kept, those that come late among them. Nothing here sleeps, draws or looks at
// signals: the platform decides when to read.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/display_state.h"
#include "platform/key_backlog.h"
#include "platform/platform.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_probe.h"

namespace rivuk {

class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;
  // The most bytes one read takes. The terminal is read only while the key backlog has room
  // for that many keys (no byte makes more than one), also during the start; the kernel and
  // the terminal keep the rest meanwhile, and no key is dropped.
  static constexpr std::size_t kReadSize = 4096;

  // What the keys and presses read now go to: the intercept each passes, and the display a
  // press lands on, as a terminal of `size` shows it.
  struct Turn {
    const DisplayState& display;
    TerminalSize size;
    KeyIntercept& intercept;
  };

  enum class Read {
    Some,  // bytes were read (or the read was interrupted: nothing lost)
    Gone,  // the input has ended, or the terminal has gone away
  };

  void useDecoder(KeyDecoder decoder) { decoder_ = std::move(decoder); }
  KeyDecoder& decoder() { return decoder_; }

  // The start's wait for the answers to its questions, until the last answer is in or
  // `deadline`: the keys typed meanwhile are held unseen (the intercept sees them at the
  // first poll), the answers kept. `signalled` takes the signals that interrupt the wait and
  // says whether they end it.
  void awaitAnswers(int fd, Clock::time_point deadline, const std::function<bool()>& signalled);
  // The cell size has been asked again (the cells may have changed): its answer is awaited
  // until `until` as the start's are, so that no part of it becomes keys however it comes.
  void awaitCellSize(Clock::time_point until);
  // One read, its keys and presses through the turn's intercept into the backlog.
  Read read(int fd, const Turn& turn);
  // Settles what waited for the rest of a sequence, once its wait has run out by `now`.
  void expire(Clock::time_point now, const Turn& turn);
  // Until when bytes wait for the rest of their sequence; none when none wait.
  std::optional<Clock::time_point> deadline() const { return decoder_.deadline(); }

  // The answers so far, at the start and since.
  const TerminalFeatures& answered() const { return replies_.features(); }

  // Whether a whole read fits in the backlog.
  bool roomForRead() const { return backlog_.room() >= kReadSize; }
  bool roomFor(std::size_t bytes) const { return backlog_.room() >= bytes; }
  // The held keys the intercept has not seen yet, shown to it (those read during the start).
  void showUnseen(KeyIntercept& intercept) { backlog_.intercept(intercept); }
  bool empty() const { return backlog_.empty(); }
  void deliver(KeySink& keys) { backlog_.release(keys); }
  void discard() { backlog_.clear(); }

  // When the oldest key the turn's last poll takes came; the earliest time point for keys
  // still held from before, which go as soon as a slot's period has begun.
  std::optional<Clock::time_point> oldestArrival() const { return keysSince_; }
  void keysCame(Clock::time_point at);
  void arrivalsTaken() { keysSince_.reset(); }

 private:
  // One read during the start's wait, of at most `buffer` bytes.
  Read readAnswers(int fd, std::span<std::uint8_t> buffer);
  // The bytes as keys and presses, a few hundred at a time, so that what is decoded but not
  // yet held stays small.
  void decode(std::span<const std::uint8_t> bytes, const Turn& turn);
  // The keys and presses decoded so far, through the intercept into the backlog; the answers
  // kept.
  void hold(const Turn& turn);

  KeyDecoder decoder_;
  DecodedInput decoded_;
  KeyBacklog backlog_;
  ProbeReplies replies_;
  std::optional<Clock::time_point> keysSince_;
  bool cellSizeAwaited_ = false;
};

}  // namespace rivuk
