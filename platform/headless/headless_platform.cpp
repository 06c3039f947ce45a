#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <variant>

namespace rivuk {
namespace {

std::size_t writeStream(std::FILE* stream, std::string_view bytes) {
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
  return std::fflush(stream) == 0 ? written : 0;
}

}  // namespace

std::size_t HeadlessPlatform::ProcessStreams::toOutput(std::string_view bytes) {
  return writeStream(stdout, bytes);
}

std::size_t HeadlessPlatform::ProcessStreams::toError(std::string_view bytes) {
  return writeStream(stderr, bytes);
}

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptedKey> script, std::uint64_t lastPoll)
    : script_(std::move(script)), lastPoll_(lastPoll) {}

PollResult HeadlessPlatform::poll(const DisplayState&, KeyIntercept&, std::uint64_t maxPolls) {
  if (polls_ >= lastPoll_) return PollResult::ended();
  std::uint64_t step = onePollAtATime_ ? 1 : std::max<std::uint64_t>(maxPolls, 1);
  step = std::min(step, lastPoll_ - polls_);
  if (next_ < script_.size()) {
    const std::uint64_t keyPoll = script_[next_].poll;
    step = std::min(step, keyPoll > polls_ ? keyPoll - polls_ : 1);
  }
  polls_ += step;
  while (next_ < script_.size() && script_[next_].poll <= polls_) {
    arrived_.push_back(script_[next_].event);
    ++next_;
  }
  return PollResult::passed(step);
}

void HeadlessPlatform::deliver(KeySink& keys) {
  // A scripted key is pressed just before the poll it names takes the queue, the last of a
  // turn: it meets the intercept here, when that poll comes. A script stands for a PC's
  // keyboard as it is: what the full queue cannot take is lost.
  for (const InputEvent& event : arrived_) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (!keys.intercept(*key)) keys.enqueue(key->stroke);
    } else {
      keys.pressed(std::get<GridPress>(event));
    }
  }
  arrived_.clear();
}

void HeadlessPlatform::writeStandardOutput(std::string_view bytes) {
  stdout_.append(bytes);
  if (forwardStdout_) spill_.write(bytes, streams_);
}

void HeadlessPlatform::pause(const DisplayState&, std::chrono::milliseconds duration) {
  paused_ += duration;
}

void HeadlessPlatform::restoreStartMode(const DisplayState& display,
                                        std::string_view unreadReport) {
  finalDisplay_ = display;
  unreadReport_ = unreadReport;
  restored_ = true;
}

void HeadlessPlatform::append(const std::vector<ScriptedKey>& events, std::uint64_t lastPoll) {
  script_.insert(script_.end(), events.begin(), events.end());
  lastPoll_ = lastPoll;
}

}  // namespace rivuk
