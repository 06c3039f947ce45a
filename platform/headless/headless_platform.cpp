#include "platform/headless/headless_platform.h"

#include <cstdio>
#include <utility>

namespace rivuk {

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptedKey> script, std::uint64_t lastPoll)
    : script_(std::move(script)), lastPoll_(lastPoll) {}

void HeadlessPlatform::poll(const DisplayState& display, KeySink& keys) {
  if (display.version != presentedVersion_) {
    presentedVersion_ = display.version;
    ++presents_;
  }
  if (polls_ >= lastPoll_) throw ScriptEnded{};
  ++polls_;
  while (next_ < script_.size() && script_[next_].poll <= polls_) {
    keys.keyPressed(script_[next_].event);
    ++next_;
  }
}

void HeadlessPlatform::writeStandardOutput(std::string_view bytes) {
  stdout_.append(bytes);
  if (forwardStdout_) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  }
}

void HeadlessPlatform::pause(const DisplayState&, std::chrono::milliseconds duration) {
  paused_ += duration;
}

void HeadlessPlatform::restoreStartMode(const DisplayState& display) {
  finalDisplay_ = display;
  restored_ = true;
}

void HeadlessPlatform::append(const std::vector<ScriptedKey>& events, std::uint64_t lastPoll) {
  script_.insert(script_.end(), events.begin(), events.end());
  lastPoll_ = lastPoll;
}

}  // namespace rivuk
