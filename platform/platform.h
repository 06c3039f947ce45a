#pragma once
// The one seam between the console model and the host. A back-end turns host key events
// into PC keystrokes, presents the display state, paces the keyboard polls and opens the
// data files. It never decides what is on the screen.

#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/data_files.h"
#include "platform/display_state.h"
#include "platform/keystroke.h"

namespace rivuk {

// No bound on the polls a caller may let pass while it waits for a key.
inline constexpr std::uint64_t kUnboundedPolls = std::numeric_limits<std::uint64_t>::max();

// What one call of Platform::poll let pass: a number of polls, or the end of the host.
struct PollResult {
  // The polls that passed, at least 1: all but the last found no key, and the last handed
  // over the host's key events, if any came.
  std::uint64_t polls = 1;
  // The host has ended (a headless script used up, the terminal gone, the window closed):
  // no poll passed, and none ever will.
  bool hostEnded = false;

  static PollResult passed(std::uint64_t count) { return {count, false}; }
  static PollResult ended() { return {0, true}; }
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The polls until a key arrives, at most `maxPolls` (at least 1): present `display` if it
  // changed, let the polls fall due one after the other (real displays pace 1000 polls a
  // second; headless does not wait) until one brings host key events or `maxPolls` have
  // passed, and say how many polls passed. A back-end may always answer one poll at a time.
  // Poll slot n of a paced display is due at its start + n ms; a key is delivered by the
  // first slot at or after its arrival.
  //
  // Every key press the back-end reads passes `intercept` at once, so that a break acts at
  // the next step whatever waits before it. What the intercept passes, and the presses on
  // the grid, wait with the back-end in the order they came, within a bound, until the poll
  // that takes them hands them over with deliver().
  virtual PollResult poll(const DisplayState& display, KeyIntercept& intercept,
                          std::uint64_t maxPolls) = 0;

  // Hands the keys and presses that the last poll brought, and those still waiting from
  // before, to `keys`, oldest first, for as long as the type-ahead queue takes them; a press
  // goes when its turn comes. Run by the poll that takes them, right before it reads the
  // queue.
  virtual void deliver(KeySink& keys) = 0;

  // Drops every key and press waiting with the back-end: the type-ahead queue has been
  // emptied, and what waited for it goes with it.
  virtual void discardKeys() = 0;

  // Between two chunks of a data file being read: the host's key events that have come
  // since the last poll pass `intercept` as a poll would take them, without waiting, so that
  // a Ctrl+Break typed during a long read acts at the break check that follows. What the
  // intercept passes waits for the next poll. A back-end looks at most every
  // kBusyLookInterval, so that the read is not slowed.
  static constexpr std::chrono::milliseconds kBusyLookInterval{10};
  virtual void lookForBreak(const DisplayState& display, KeyIntercept& intercept) {
    (void)display;
    (void)intercept;
  }

  // Where the guide's data files come from: the folder it was started in, the page's server,
  // or memory.
  virtual DataFiles& dataFiles() = 0;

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

  // True when the connection to the host display broke under the guide (the X server went
  // away): the back-end has said so on standard error, and the run ends with status 1.
  virtual bool connectionLost() const { return false; }

  // The signal from outside that ended the run without its key prompt (SIGTERM, SIGHUP, a
  // second SIGINT), or 0 when none did. Such a run ends with status 128 + its number, so that
  // a supervisor can tell it from a break answered at the prompt.
  virtual int endingSignal() const { return 0; }

  // The end of the program: give the host display back as it was at the start.
  // `unreadReport` is the console output (the report, "*Break*") that the display showed and
  // no key prompt held for someone to read; a back-end whose display goes with the ending
  // shows it again where it stays. Empty where a prompt held it.
  virtual void restoreStartMode(const DisplayState& display, std::string_view unreadReport) = 0;
};

}  // namespace rivuk
