#pragma once
// The terminal's input: read from its descriptor a slice at a time, decoded by our key decoder
// into keys, mouse presses and answers, the keys and presses put in an arrival queue stamped
// with when they were read, and the answers to the start's questions kept, those that come
// late among them. A poll takes what has arrived by its slot through the key intercept into
// the backlog, where it waits for the guide. Nothing here sleeps, draws or looks at signals:
// the platform decides when to read and when to take.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/arrival_queue.h"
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
  // for that many keys (no byte makes more than one) besides those still in the arrival
  // queue, also during the start; the kernel and the terminal keep the rest meanwhile, and no
  // key is dropped.
  static constexpr std::size_t kReadSize = 4096;

  // Where the presses read now land: the display, as a terminal of `size` shows it.
  struct Turn {
    const DisplayState& display;
    TerminalSize size;
  };

  enum class Read {
    Some,  // bytes were read (or the read was interrupted: nothing lost)
    Gone,  // the input has ended, or the terminal has gone away
  };

  void useDecoder(KeyDecoder decoder) { decoder_ = std::move(decoder); }
  KeyDecoder& decoder() { return decoder_; }

  // The start's wait for the answers to its questions, until the last answer is in or
  // `deadline`: the keys typed meanwhile arrive as any others (the intercept sees them when
  // a poll or a look for the break takes them), the answers kept. `signalled` takes the signals
  // that interrupt the wait and says whether they end it.
  void awaitAnswers(int fd, Clock::time_point deadline, const std::function<bool()>& signalled);
  // The cell size has been asked again (the cells may have changed): its answer is awaited
  // until `until` as the start's are, so that no part of it becomes keys however it comes.
  void awaitCellSize(Clock::time_point until);
  // One read, its keys and presses into the arrival queue, stamped with the read's time.
  Read read(int fd, const Turn& turn);
  // Settles what waited for the rest of a sequence, once its wait has run out by `now`.
  void expire(Clock::time_point now, const Turn& turn);
  // Until when bytes wait for the rest of their sequence; none when none wait.
  std::optional<Clock::time_point> deadline() const { return decoder_.deadline(); }

  // The answers so far, at the start and since.
  const TerminalFeatures& answered() const { return replies_.features(); }

  // Whether a read of `bytes` fits in the backlog besides what waits in the arrival queue.
  bool roomFor(std::size_t bytes) const { return backlog_.room() >= arrivals_.size() + bytes; }
  bool roomForRead() const { return roomFor(kReadSize); }

  // When the oldest key or press waiting arrived: the earliest time point while the backlog
  // holds some from before (they go as soon as a slot's period has begun); nullopt when none
  // waits.
  std::optional<Clock::time_point> oldestArrival() const;
  // Moves what arrived by `by`, oldest first, through `intercept` into the backlog, as far as
  // it has room; the rest stays in the arrival queue.
  void takeArrivedBy(Clock::time_point by, KeyIntercept& intercept);
  void deliver(KeySink& keys) { backlog_.release(keys); }
  // Drops every key and press read: those the backlog holds, and those not yet taken.
  void discard();

 private:
  // One read during the start's wait, of at most `buffer` bytes.
  Read readAnswers(int fd, std::span<std::uint8_t> buffer);
  // The bytes read at `at` as keys and presses, a few hundred at a time, so that what is
  // decoded but not yet queued stays small.
  void decode(std::span<const std::uint8_t> bytes, Clock::time_point at, const Turn& turn);
  // The keys and presses decoded so far into the arrival queue, stamped `at`; the answers
  // kept.
  void queue(Clock::time_point at, const Turn& turn);

  KeyDecoder decoder_;
  DecodedInput decoded_;
  ArrivalQueue arrivals_;
  KeyBacklog backlog_;
  ProbeReplies replies_;
  bool cellSizeAwaited_ = false;
};

}  // namespace rivuk
