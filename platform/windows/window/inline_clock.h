// SecondsNow read the way the step's hot path takes it: a clock object that the step template
// reads like a function, seconds as a double. The clock is calibrated once, when the object is
// made; each reading is then the counter read and its scaling inline, as SecondsNow's.
#pragma once

#include "runtime_clock.h"

struct InlineClock {
  CounterClock State;

  double operator()() const { return ReadClock(State); }
};

// The runtime's own clock, SecondsNow's, chosen and calibrated on the first call.
inline InlineClock MakeInlineClock() { return InlineClock{RuntimeClock()}; }
