#include "console/console.h"

#include <algorithm>

namespace rivuk {

Console::Console(Platform& platform) : platform_(platform) {}

void Console::setGraphicsMode(const FailureSite& site) {
  breakCheck();
  if (!platform_.canShowGraphics()) raiseFailure(FailureCode::IllegalFunctionCall, site);
  graphics_.setGraphicsMode();
}

KeyText Console::pollKey(std::uint64_t pollsAhead) {
  if (pollsPassed_ == 0) {
    // A keystroke already waiting is taken by this very poll: then only one poll may pass.
    const std::uint64_t asked =
        keyboard_.waiting() > 0 ? 1 : std::max<std::uint64_t>(pollsAhead, 1);
    const PollResult turn = platform_.poll(display_, keyboard_, asked);
    if (turn.hostEnded) throw ProgramEnding::hostEnded();
    pollsPassed_ = std::clamp<std::uint64_t>(turn.polls, 1, asked);
  }
  if (--pollsPassed_ > 0) return {};  // a poll that found no key
  platform_.deliver(keyboard_);
  return keyboard_.pollKey();
}

std::uint64_t Console::passEmptyPolls() {
  if (pollsPassed_ <= 1) return 0;
  const std::uint64_t passed = pollsPassed_ - 1;
  pollsPassed_ = 1;
  return passed;
}

void Console::raiseFailure(FailureCode code, const FailureSite& site) {
  writeStandardOutput(failureReport(code, site));
  throw ProgramEnding::failure(code, site);
}

void Console::endOnBreak() {
  discardWaitingKeys();
  writeStandardOutput(kBreakText);
  throw ProgramEnding::brk();
}

void Console::writeStandardOutput(std::string_view bytes) {
  if (platform_.standardOutputIsConsole()) {
    output_.write(bytes);
    shownOutput_ += bytes;
  } else {
    platform_.writeStandardOutput(bytes);
  }
}

void Console::discardWaitingKeys() {
  keyboard_.discardWaiting();
  platform_.discardKeys();
}

int Console::endProgram(const ProgramEnding& ending) {
  const bool interactive = platform_.standardInputIsConsole() &&
                           platform_.standardOutputIsConsole() && !platform_.consoleClosed() &&
                           ending.kind != ProgramEnding::Kind::HostEnded;
  if (interactive) {
    output_.write(kKeyPrompt);
    platform_.pause(display_, kPromptPause);
    waitForPromptKey();
    output_.write("\r\n");
  }
  // What no prompt held for someone to read goes with the display back to the back-end.
  platform_.restoreStartMode(display_, interactive ? std::string_view{} : shownOutput_);
  display_.mode = DisplayMode::Host;
  ++display_.version;
  return ending.exitStatus();
}

void Console::waitForPromptKey() {
  // Keys typed before the prompt was shown do not answer it: let the host hand over what it
  // holds, and drop all of it, before waiting. The prompt counts no polls, so the platform
  // may let as many pass as it likes; a host that ends (a headless script used up) answers it.
  bool ended = platform_.poll(display_, keyboard_, 1).hostEnded;
  discardWaitingKeys();
  // A kiosk's touch screen may have no keyboard beside it: a tap anywhere answers too.
  taps_.clear();
  taps_.add(TapArea::anywhere(), anyKeyTap());
  while (!ended && !platform_.consoleClosed()) {
    ended = platform_.poll(display_, keyboard_, kUnboundedPolls).hostEnded;
    platform_.deliver(keyboard_);
    if (!keyboard_.pollKey().empty()) break;
  }
  takeBreakRequest();  // a break pressed at the prompt has nothing left to stop
}

}  // namespace rivuk
