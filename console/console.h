#pragma once
// The machine the guide runs on: one display (text screen or graphics screen), the keyboard,
// console output, and the ending. The guide takes every step through this object, so that
// the break check runs before each of them.

#include <chrono>

#include "console/console_output.h"
#include "console/failure_report.h"
#include "console/graphics_screen.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "platform/display_state.h"
#include "platform/platform.h"

namespace rivuk {

class Console {
 public:
  // How long the ending pauses before it asks for a key.
  static constexpr std::chrono::milliseconds kPromptPause{250};

  explicit Console(Platform& platform);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The screens, each access a step of the guide: the break check runs first.
  TextScreen& text() {
    breakCheck();
    return text_;
  }
  GraphicsScreen& graphics() {
    breakCheck();
    return graphics_;
  }

  // Shows the graphics screen, or fails with code 5 at `site` when the display has none.
  void setGraphicsMode(const FailureSite& site);

  // One poll of the keyboard: the platform's turn (pacing, host events, presenting), then
  // the oldest keystroke as a KeyText. Never waits for a key; runs no break check.
  KeyText pollKey();

  // Ends the program on a pending break request; otherwise returns at once.
  void breakCheck() {
    if (takeBreakRequest()) endOnBreak();
  }

  // Write the report or "*Break*" and end: both unwind to the entry point as ProgramEnding.
  [[noreturn]] void raiseFailure(FailureCode code, const FailureSite& site);
  [[noreturn]] void endOnBreak();

  // The rest of the ending, run by the entry point once the guide has unwound: the key
  // prompt when the console is interactive, then the display of the start given back.
  // Returns the exit status.
  int endProgram(const ProgramEnding& ending);

  const DisplayState& display() const { return display_; }
  Keyboard& keyboard() { return keyboard_; }
  Platform& platform() { return platform_; }

 private:
  // Console output goes to the display unless standard output is redirected.
  void writeStandardOutput(std::string_view bytes);
  void waitForPromptKey();

  Platform& platform_;
  DisplayState display_;
  TextScreen text_{display_};
  GraphicsScreen graphics_{display_};
  Keyboard keyboard_;
  ConsoleOutput output_{display_};
};

}  // namespace rivuk
