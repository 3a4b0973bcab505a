// SecondsNow read inline, for the step's hot path: the clock is chosen and calibrated once,
// when the clock object is made, and each reading is then the platform's inline ReadClock (the
// counter read and its scaling), with no call and no check of a one-time guard. The same
// seconds as SecondsNow. Every platform's runtime_clock.h gives RuntimeClock and ReadClock.
#pragma once

#include "runtime_clock.h"

// A clock that the step template reads like a function: seconds as a double.
struct InlineClock {
  CounterClock State;

  double operator()() const { return ReadClock(State); }
  // The counter beneath, for a reader that scales its ticks itself (the step does, a block at
  // a time): while CountsTicks(), every reading is CounterSeconds(Scale(), Ticks()).
  bool CountsTicks() const { return State.UsesCounter; }
  static uint64_t Ticks() { return CounterTicks(); }
  const CounterClock& Scale() const { return State; }
};

// The runtime's own clock, SecondsNow's, chosen and calibrated on the first call.
inline InlineClock MakeInlineClock() { return InlineClock{RuntimeClock()}; }
