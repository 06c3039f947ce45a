/*
 * Folds each piece of signal news into a single Ending through next(), where an ending without the
 * prompt is a fixed point. afterNews() runs a recorded batch through it, and signalOf() turns the
 * result into a signal number.
 */
#include "platform/ending_rule.h"

#include <csignal>

namespace rivuk {

Ending next(Ending state, EndingNews news) {
  if (endsWithoutPrompt(state)) return state;
  switch (news) {
    case EndingNews::Interrupt: return state == Ending::Break ? Ending::Interrupted : Ending::Break;
    case EndingNews::Terminate: return Ending::Terminated;
    case EndingNews::HangUp: return Ending::HungUp;
    case EndingNews::Continue: return state;
  }
  return state;
}

int signalOf(Ending state) {
  switch (state) {
    case Ending::Interrupted: return SIGINT;
    case Ending::Terminated: return SIGTERM;
    case Ending::HungUp: return SIGHUP;
    case Ending::None:
    case Ending::Break: return 0;
  }
  return 0;
}

Ending afterNews(Ending state, const EndingNewsSeen& news) {
  if (news.hungUp) state = next(state, EndingNews::HangUp);
  if (news.terminated) state = next(state, EndingNews::Terminate);
  // Stops once the ending is settled: from None, five interrupts take two steps, Break then
  // Interrupted.
  for (int i = 0; i < news.interrupts && !endsWithoutPrompt(state); ++i) {
    state = next(state, EndingNews::Interrupt);
  }
  return state;
}

}  // namespace rivuk
