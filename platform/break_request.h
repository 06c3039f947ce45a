#pragma once
// The break request: the one piece of state the keyboard hardware shares with everything
// else. The keyboard's intercept raises it on Ctrl+Break, and so may a back-end's signal
// handler or input thread; the console's break check takes it. Raising only stores to
// lock-free atomics, so it is safe from a signal handler at any moment.

namespace rivuk {

void raiseBreakRequest() noexcept;
// Takes the request, in one indivisible step: true when one was raised since the last take.
bool takeBreakRequest() noexcept;

}  // namespace rivuk
