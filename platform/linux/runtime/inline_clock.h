// SecondsNow read inline, for the step's hot path: the clock is chosen and calibrated once,
// when the clock object is made, and each reading is then the counter read and its scaling,
// with no call and no check of a one-time guard. The same seconds as SecondsNow.
#pragma once

#include <cstdint>

#include "runtime_clock.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

// The CPU's time-stamp counter; 0 where there is none (the clock then never uses it).
inline uint64_t CounterTicks() {
#if defined(__x86_64__)
  return __rdtsc();
#else
  return 0;
#endif
}

// A clock that the step template reads like a function: seconds as a double.
struct InlineClock {
  CounterClock State;

  double operator()() const {
    if (!State.UsesCounter) return MonotonicSeconds();
    // A signed difference (another core's counter may lag the origin by a few ticks), then a
    // product and a sum with positive factors: never decreases while the counter does not.
    const auto ticks = static_cast<int64_t>(CounterTicks() - State.OriginTicks);
    return State.OriginSeconds + static_cast<double>(ticks) * State.SecondsPerTick;
  }
};

// The runtime's own clock, SecondsNow's, chosen and calibrated on the first call.
inline InlineClock MakeInlineClock() {
  return InlineClock{RuntimeClock()};
}
