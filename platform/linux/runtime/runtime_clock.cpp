// The runtime's clock and pause: plain system calls and the CPU's counter, no window involved.
#include "runtime_clock.h"

#include <errno.h>
#include <time.h>

#include <fstream>

#include "inline_clock.h"
#include "window/graphics_window.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// How long the start-up calibration runs: its two end readings are good to some tens of
// nanoseconds, so the rate is good to a few parts per million, well within a millisecond a
// minute.
constexpr double CalibrationSeconds = 0.02;

struct ClockPair {
  uint64_t Ticks;
  double Seconds;
};

// A counter reading and the monotonic time at it: the tightest of a few brackets, so a
// preemption between the two readings does not skew the pair.
ClockPair ReadClockPair() {
  ClockPair best{0, 0.0};
  double bestWidth = 1e9;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const double before = MonotonicSeconds();
    const uint64_t ticks = CounterTicks();
    const double after = MonotonicSeconds();
    if (after - before < bestWidth) {
      bestWidth = after - before;
      best = ClockPair{ticks, before + (after - before) / 2};
    }
  }
  return best;
}

CounterClock ChooseRuntimeClock() {
  if (!CounterIsTrusted(CpuHasInvariantCounter(), KernelClockSource())) return CounterClock{};
  return CalibrateCounterClock(CalibrationSeconds);
}

}  // namespace

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool CpuHasInvariantCounter() {
#if defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0x80000007u, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & (1u << 8)) != 0;
#else
  return false;
#endif
}

std::string KernelClockSource(const char* path) {
  std::ifstream file(path);
  std::string source;
  std::getline(file, source);
  return source;
}

bool CounterIsTrusted(bool invariantCounter, const std::string& kernelClockSource) {
  return invariantCounter && kernelClockSource == "tsc";
}

CounterClock CalibrateCounterClock(double spanSeconds) {
  const ClockPair start = ReadClockPair();
  while (MonotonicSeconds() < start.Seconds + spanSeconds) {
  }
  const ClockPair end = ReadClockPair();
  if (end.Ticks <= start.Ticks) return CounterClock{};  // a counter that does not run
  CounterClock clock;
  clock.UsesCounter = true;
  clock.OriginTicks = end.Ticks;
  clock.OriginSeconds = end.Seconds;
  clock.SecondsPerTick =
      (end.Seconds - start.Seconds) / static_cast<double>(end.Ticks - start.Ticks);
  return clock;
}

double ReadClock(const CounterClock& clock) {
  return InlineClock{clock}();
}

const CounterClock& RuntimeClock() {
  static const CounterClock clock = ChooseRuntimeClock();
  return clock;
}

void PauseMs(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal cuts the sleep short; sleep on for what remains.
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
  }
}

double SecondsNow() {
  return ReadClock(RuntimeClock());
}
