#include "console/console.h"

namespace rivuk {

Console::Console(Platform& platform) : platform_(platform) {}

void Console::setGraphicsMode(const FailureSite& site) {
  breakCheck();
  if (!platform_.canShowGraphics()) raiseFailure(FailureCode::IllegalFunctionCall, site);
  graphics_.setGraphicsMode();
}

KeyText Console::pollKey() {
  platform_.poll(display_, keyboard_);
  return keyboard_.pollKey();
}

void Console::raiseFailure(FailureCode code, const FailureSite& site) {
  writeStandardOutput(failureReport(code, site));
  throw ProgramEnding::failure(code);
}

void Console::endOnBreak() {
  keyboard_.discardWaiting();
  writeStandardOutput(kBreakText);
  throw ProgramEnding::brk();
}

void Console::writeStandardOutput(std::string_view bytes) {
  if (platform_.standardOutputIsConsole()) {
    output_.write(bytes);
  } else {
    platform_.writeStandardOutput(bytes);
  }
}

int Console::endProgram(const ProgramEnding& ending) {
  const bool interactive = platform_.standardInputIsConsole() &&
                           platform_.standardOutputIsConsole() && !platform_.consoleClosed() &&
                           ending.kind != ProgramEnding::Kind::ScriptEnded;
  if (interactive) {
    output_.write(kKeyPrompt);
    platform_.pause(display_, kPromptPause);
    waitForPromptKey();
    output_.write("\r\n");
  }
  platform_.restoreStartMode(display_);
  display_.mode = DisplayMode::Host;
  ++display_.version;
  return ending.exitStatus();
}

void Console::waitForPromptKey() {
  try {
    // Keys typed before the prompt was shown do not answer it: let the host hand over what
    // it holds, and drop all of it, before waiting.
    platform_.poll(display_, keyboard_);
    keyboard_.discardWaiting();
    while (keyboard_.pollKey().empty() && !platform_.consoleClosed()) {
      platform_.poll(display_, keyboard_);
    }
  } catch (const ScriptEnded&) {
    // A headless script that ends at the prompt answers it.
  }
  takeBreakRequest();  // a break pressed at the prompt has nothing left to stop
}

}  // namespace rivuk
