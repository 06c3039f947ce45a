#pragma once
// The one seam between the console model and the host. A back-end turns host key events
// into PC keystrokes, presents the display state, and paces the keyboard polls. It never
// decides what is on the screen.

#include <chrono>
#include <exception>
#include <string_view>

#include "platform/display_state.h"
#include "platform/keystroke.h"

namespace rivuk {

// Thrown by a back-end's poll when the run ends from the host's side without a break:
// a headless run whose script of keys is used up.
struct ScriptEnded : std::exception {
  const char* what() const noexcept override { return "the script of keys is used up"; }
};

class Platform {
 public:
  virtual ~Platform() = default;

  // One keyboard poll's worth of host work, run before every poll of the type-ahead queue:
  // wait until the poll is due (real displays pace 1000 polls a second; headless does not
  // wait), feed the host's key events through `keys`, and present `display` if it changed.
  virtual void poll(const DisplayState& display, KeySink& keys) = 0;

  // Whether the host display can show the 320 x 200 colour graphics screen.
  virtual bool canShowGraphics() const = 0;

  // Whether standard input / standard output are the console (not redirected).
  virtual bool standardInputIsConsole() const = 0;
  virtual bool standardOutputIsConsole() const = 0;

  // Bytes written to standard output when it is redirected away from the console.
  virtual void writeStandardOutput(std::string_view bytes) = 0;

  // A short fixed pause, showing `display` meanwhile (the pause before the key prompt).
  virtual void pause(const DisplayState& display, std::chrono::milliseconds duration) = 0;

  // True once the host console has gone away (terminal hung up, window closed): the
  // ending then waits for no key.
  virtual bool consoleClosed() const = 0;

  // The end of the program: give the host display back as it was at the start.
  virtual void restoreStartMode(const DisplayState& display) = 0;
};

}  // namespace rivuk
