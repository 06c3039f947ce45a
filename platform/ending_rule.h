#pragma once
// The rule of the signals that end the guide, the same for every display: the first SIGINT is
// the break, as Ctrl+Break, whose key prompt may be answered; a second SIGINT, a SIGTERM or a
// SIGHUP end without the prompt; a SIGCONT ends nothing (the pacing counts afresh after it).
// Once an ending without the prompt is decided, later news changes it no more.
//
// Signal handlers only record what came; the display folds what they recorded through this
// rule on the guide's thread.

#include <cstdint>

namespace rivuk {

enum class Ending : std::uint8_t {
  None,         // no ending signal yet
  Break,        // one SIGINT: the break, with its key prompt
  Interrupted,  // a second SIGINT: ends without the prompt
  Terminated,   // SIGTERM: ends without the prompt
  HungUp,       // SIGHUP: the console has gone; ends without the prompt
};

enum class EndingNews : std::uint8_t { Interrupt, Terminate, HangUp, Continue };

Ending next(Ending state, EndingNews news);

// Whether the ending waits for no key: any ending but none and the break.
inline bool endsWithoutPrompt(Ending state) {
  return state != Ending::None && state != Ending::Break;
}

// The signal an ending without the prompt came from (SIGINT for the second interrupt,
// SIGTERM, SIGHUP), or 0: the run then exits with 128 + its number.
int signalOf(Ending state);

// What signal handlers recorded since the last look.
struct EndingNewsSeen {
  int interrupts = 0;
  bool terminated = false;
  bool hungUp = false;
};

// `state` after the news seen: the hang-up first, then the termination, then the interrupts,
// for news that came too close together to tell its order.
Ending afterNews(Ending state, const EndingNewsSeen& news);

}  // namespace rivuk
