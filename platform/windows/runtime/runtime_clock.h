// The runtime's clock on Windows, in pieces a test can reach and an inline read for hot paths:
// the CPU's time-stamp counter where CPUID reports it invariant, scaled by a rate measured
// against QueryPerformanceCounter at start-up; QueryPerformanceCounter itself everywhere else.
#pragma once

#include "counter_clock.h"

// QueryPerformanceCounter in seconds (the tick count where the system has no such counter).
double PerformanceCounterSeconds();

// Measures the counter's rate against QueryPerformanceCounter over at least spanSeconds (busy).
CounterClock CalibrateCounterClock(double spanSeconds);
// The clock SecondsNow reads, chosen and calibrated on first use.
const CounterClock& RuntimeClock();

// Seconds on the clock: the scaled counter, or QueryPerformanceCounter when UsesCounter is
// false. Inline, so that a caller holding RuntimeClock() reads the counter without a call.
inline double ReadClock(const CounterClock& clock) {
  if (!clock.UsesCounter) return PerformanceCounterSeconds();
  return CounterSeconds(clock, CounterTicks());
}
