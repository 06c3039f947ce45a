#pragma once
// The machine the guide runs on: one display (text screen or graphics screen), the keyboard,
// console output, and the ending. The guide takes every step through this object, so that
// the break check runs before each of them.

#include <chrono>
#include <cstdint>

#include "console/console_output.h"
#include "console/failure_report.h"
#include "console/graphics_screen.h"
#include "console/keyboard.h"
#include "console/tap_targets.h"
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
  // What a tap means on the screen now drawn; the screens' clears and mode switches empty it.
  // Setting a target shows nothing, so it is no step of the guide's own and needs no check.
  TapTargets& taps() { return taps_; }

  // Shows the graphics screen, or fails with code 5 at `site` when the display has none.
  void setGraphicsMode(const FailureSite& site);

  // One poll of the keyboard: the platform's turn (pacing, host events, presenting), then
  // the oldest keystroke as a KeyText. Never waits for a key; runs no break check. When the
  // host has ended, unwinds as a ProgramEnding of the host's ending.
  //
  // `pollsAhead` is how many polls in a row the caller makes at most, drawing nothing between
  // them, unless a key comes first (a counted wait: the polls until its limit). The platform
  // may then let the empty polls among them pass in one turn; this poll and the following
  // ones hand them out one by one, and the keys that came with the last of them reach the
  // queue only at that poll, so every poll returns what polling one at a time would.
  KeyText pollKey(std::uint64_t pollsAhead = 1);

  // After a poll that found no key: lets the polls of the same turn that will find none
  // either pass at once (all but the last, which brings the turn's keys) and returns how many
  // they were. A wait that only counts its polls takes them in one step instead of one by
  // one, however many the platform let pass.
  std::uint64_t passEmptyPolls();

  // Ends the program on a pending break request; otherwise returns at once.
  void breakCheck() {
    if (takeBreakRequest()) endOnBreak();
  }
  // The break check between two chunks of a file: a Ctrl+Break typed while the file is read
  // counts too, not only one that came before.
  void readingBreakCheck() {
    platform_.lookForBreak(display_, keyboard_);
    breakCheck();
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

  // Throws away the keys waiting in the queue and those the platform holds for it.
  void discardWaitingKeys();

  Platform& platform_;
  DisplayState display_;
  TapTargets taps_;
  TextScreen text_{display_, &taps_};
  GraphicsScreen graphics_{display_, &taps_};
  Keyboard keyboard_{&taps_};
  ConsoleOutput output_{display_};
  std::string shownOutput_;        // console output written on the display: the report, "*Break*"
  std::uint64_t pollsPassed_ = 0;  // polls the platform let pass that pollKey has not handed out
};

}  // namespace rivuk
