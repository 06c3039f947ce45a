#pragma once
// Output to the terminal through a non-blocking descriptor. What the terminal does not take at
// once waits here, in order, and flush() waits for room in TerminalSession::wait, where the
// signals still reach the guide: a terminal that stops reading pauses the drawing, never the
// endings. A terminal that has gone (hung up, closed) takes nothing more: its bytes are
// dropped.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rivuk {

class TerminalWriter {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Flushed {
    All,          // everything queued has been written
    Interrupted,  // a signal arrived first (when asked to stop for one)
    TimedOut,     // the deadline passed first
    Gone,         // the terminal takes no more output; what was queued is dropped
  };

  explicit TerminalWriter(int fd) : fd_(fd) {}

  // Queues `bytes` and writes as much as the terminal takes without waiting.
  void send(std::string_view bytes);

  // Waits until everything queued is written, the terminal is gone, the deadline (if any)
  // passes, or (with `stopOnSignal`) a signal arrives that TerminalSession has not yet taken.
  Flushed flush(std::optional<Clock::time_point> deadline, bool stopOnSignal);

  // Drops what is queued (the screen is to be drawn afresh anyway).
  void discard() { queued_.clear(); }

  bool gone() const { return gone_; }

 private:
  // Writes without waiting; false when the terminal is gone.
  bool writeSome();

  int fd_;
  std::string queued_;
  bool gone_ = false;
};

}  // namespace rivuk
