#include "counter_clock.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// A counter reading and the reference time at it: the tightest of a few brackets, so that a
// preemption between the two readings does not skew the pair.
ClockPair ReadClockPair(ReferenceClock reference) {
  ClockPair best{0, 0.0};
  double bestWidth = 1e9;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const double before = reference();
    const uint64_t ticks = CounterTicks();
    const double after = reference();
    if (after - before < bestWidth) {
      bestWidth = after - before;
      best = ClockPair{ticks, before + (after - before) / 2};
    }
  }
  return best;
}

}  // namespace

bool CpuHasInvariantCounter() {
#if defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0x80000007u, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & (1u << 8)) != 0;
#else
  return false;
#endif
}

CounterClock ClockFromPairs(ClockPair start, ClockPair end) {
  if (end.Ticks <= start.Ticks || end.Seconds <= start.Seconds) return CounterClock{};
  CounterClock clock;
  clock.UsesCounter = true;
  clock.OriginTicks = end.Ticks;
  clock.OriginSeconds = end.Seconds;
  clock.SecondsPerTick =
      (end.Seconds - start.Seconds) / static_cast<double>(end.Ticks - start.Ticks);
  return clock;
}

CounterClock CalibrateAgainst(ReferenceClock reference, double spanSeconds) {
  const ClockPair start = ReadClockPair(reference);
  while (reference() < start.Seconds + spanSeconds) {
  }
  return ClockFromPairs(start, ReadClockPair(reference));
}
