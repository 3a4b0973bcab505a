// The CPU's time-stamp counter as a clock, the same on every platform: its rate is measured
// once against the platform's own reference clock (CLOCK_MONOTONIC, QueryPerformanceCounter),
// after which a reading costs no system call.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

// The counter's reading at a reference time, and its rate; or UsesCounter false.
struct CounterClock {
  bool UsesCounter = false;
  uint64_t OriginTicks = 0;
  double OriginSeconds = 0.0;
  double SecondsPerTick = 0.0;
};

// How long the start-up calibration runs: its two end readings are good to some tens of
// nanoseconds (QueryPerformanceCounter's slower readings under Wine included), so the rate is
// good to a few parts per million, well within a millisecond a minute.
inline constexpr double CalibrationSeconds = 0.02;

// A counter reading and the reference clock's time at it.
struct ClockPair {
  uint64_t Ticks;
  double Seconds;
};

// The reference clock, in seconds.
using ReferenceClock = double (*)();

// The counter's current reading; 0 where there is none (not x86-64).
inline uint64_t CounterTicks() {
#if defined(__x86_64__)
  return __rdtsc();
#else
  return 0;
#endif
}

// x86-64 only: the CPU reports an invariant counter (one rate in every power state).
bool CpuHasInvariantCounter();

// The clock through two pairs read apart, its origin at the later one; UsesCounter false when
// the counter did not advance between them.
CounterClock ClockFromPairs(ClockPair start, ClockPair end);

// Measures the counter's rate against `reference` over at least spanSeconds (busy).
CounterClock CalibrateAgainst(ReferenceClock reference, double spanSeconds);

// Seconds on a calibrated clock at a counter reading. A signed difference (another core's
// counter may lag the origin by a few ticks), then a product and a sum with positive factors:
// never decreases while the counter does not.
inline double CounterSeconds(const CounterClock& clock, uint64_t ticks) {
  const auto elapsed = static_cast<int64_t>(ticks - clock.OriginTicks);
  return clock.OriginSeconds + static_cast<double>(elapsed) * clock.SecondsPerTick;
}
