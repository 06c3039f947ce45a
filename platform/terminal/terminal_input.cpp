#include "platform/terminal/terminal_input.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <variant>

#include "platform/display_rules.h"
#include "platform/host/wait_span.h"
#include "platform/terminal/terminal_session.h"

namespace rivuk {
namespace {

// The cell of `display` a mouse report presses, as the terminal shows it now: left-button
// presses only. Releases, the other buttons, the wheel (64 and up) and motion press nothing.
std::optional<GridPress> pressOf(const TerminalInput::Turn& turn, const PointerEvent& pointer) {
  if (pointer.button != 0 || pointer.released || pointer.motion) return std::nullopt;
  return gridCellAt(turn.display, turn.size, pointer.row, pointer.column);
}

}  // namespace

void TerminalInput::awaitAnswers(int fd, Clock::time_point deadline,
                                 const std::function<bool()>& signalled) {
  decoder_.awaitAnswers(deadline);
  while (!replies_.features().answered) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    pollfd pfd{fd, POLLIN, 0};
    const timespec wait = toTimespec(deadline - now);
    const int ready = TerminalSession::wait(&pfd, 1, &wait);
    if (ready < 0 && errno == EINTR) {
      if (signalled()) break;
      continue;
    }
    if (ready <= 0) continue;
    std::uint8_t buffer[512];
    if (!roomFor(sizeof buffer)) {
      // No room for the keys typed meanwhile: they stay with the terminal, and so do the
      // answers behind them.
      const timespec rest = toTimespec(deadline - now);
      TerminalSession::wait(nullptr, 0, &rest);
      continue;
    }
    // A terminal that is gone is found out again by the first poll.
    if (readAnswers(fd, buffer) == Read::Gone) break;
  }
  // The last answer is in, or the wait is over: what of an answer is still open then is
  // dropped when its wait runs out, at the deadline; bytes after the last answer are keys.
  if (replies_.features().answered) decoder_.answersIn();
}

TerminalInput::Read TerminalInput::readAnswers(int fd, std::span<std::uint8_t> buffer) {
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return Read::Some;
  if (n <= 0) return Read::Gone;
  const Clock::time_point now = Clock::now();
  decoded_.clear();
  decoder_.feed(buffer.first(static_cast<std::size_t>(n)), now, decoded_);
  // The start has no display for a press to land on: only keys and answers count.
  for (const DecodedEvent& event : decoded_) {
    if (const auto* answer = std::get_if<TerminalAnswer>(&event)) {
      replies_.take(answer->text);
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
      arrivals_.push(*key, now);
    }
  }
  decoded_.clear();
  return Read::Some;
}

TerminalInput::Read TerminalInput::read(int fd, const Turn& turn) {
  std::uint8_t buffer[kReadSize];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    decode(std::span(buffer, static_cast<std::size_t>(n)), Clock::now(), turn);
    return Read::Some;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Read::Some;
  return Read::Gone;  // end of input or EIO: the terminal has gone away
}

void TerminalInput::awaitCellSize(Clock::time_point until) {
  decoder_.awaitAnswers(until);
  cellSizeAwaited_ = true;
}

void TerminalInput::expire(Clock::time_point now, const Turn& turn) {
  decoder_.expire(now, decoded_);
  queue(now, turn);
}

void TerminalInput::decode(std::span<const std::uint8_t> bytes, Clock::time_point at,
                           const Turn& turn) {
  constexpr std::size_t kSlice = 256;
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kSlice);
    decoded_.clear();
    decoder_.feed(bytes.first(n), at, decoded_);
    queue(at, turn);
    bytes = bytes.subspan(n);
  }
}

void TerminalInput::queue(Clock::time_point at, const Turn& turn) {
  for (const DecodedEvent& event : decoded_) {
    if (const auto* answer = std::get_if<TerminalAnswer>(&event)) {
      // Answers the start did not wait for are no keys.
      replies_.take(answer->text);
      if (cellSizeAwaited_ && answer->text.ends_with('t')) {
        cellSizeAwaited_ = false;
        decoder_.answersIn();
      }
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
      arrivals_.push(*key, at);
    } else if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
      if (const auto cell = pressOf(turn, *pointer)) arrivals_.push(*cell, at);
    }
  }
  decoded_.clear();
}

std::optional<TerminalInput::Clock::time_point> TerminalInput::oldestArrival() const {
  if (!backlog_.empty()) return Clock::time_point::min();
  return arrivals_.oldestArrival();
}

void TerminalInput::takeArrivedBy(Clock::time_point by, KeyIntercept& intercept) {
  arrivals_.takeArrivedBy(by, backlog_.room(),
                          [&](const InputEvent& event) { backlog_.take(event, intercept); });
}

void TerminalInput::discard() {
  arrivals_.clear();
  backlog_.clear();
}

}  // namespace rivuk
