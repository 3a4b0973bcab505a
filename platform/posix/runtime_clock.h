// The runtime's clock, in pieces a test can reach and an inline read for hot paths: the CPU's time-stamp counter where the kernel
// itself keeps time with it, scaled by a rate measured against CLOCK_MONOTONIC; clock_gettime
// everywhere else.
#pragma once

#include <cstdint>
#include <string>

#include "counter_clock.h"

// CLOCK_MONOTONIC in seconds.
double MonotonicSeconds();

// The kernel's current clock source ("tsc", "kvm-clock", "hpet", ...), empty when unreadable.
std::string KernelClockSource(
    const char* path = "/sys/devices/system/clocksource/clocksource0/current_clocksource");
// The counter may stand in for CLOCK_MONOTONIC only when it is invariant and the kernel trusts
// it as its own clock source (it then also keeps it in step across cores).
bool CounterIsTrusted(bool invariantCounter, const std::string& kernelClockSource);

// Measures the counter's rate against CLOCK_MONOTONIC over at least spanSeconds (busy).
CounterClock CalibrateCounterClock(double spanSeconds);
// The clock SecondsNow reads, chosen and calibrated on first use.
const CounterClock& RuntimeClock();

// Seconds on the clock: the scaled counter, or CLOCK_MONOTONIC when UsesCounter is false.
// Inline, so that a caller holding RuntimeClock() reads the counter without a call.
inline double ReadClock(const CounterClock& clock) {
  if (!clock.UsesCounter) return MonotonicSeconds();
  return CounterSeconds(clock, CounterTicks());
}
