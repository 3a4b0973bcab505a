// The runtime's clock and pause: plain system calls and the CPU's counter, no window involved.
#include "runtime_clock.h"

#include <errno.h>
#include <time.h>

#include <fstream>

#include "window/graphics_window.h"

namespace {

// How long the start-up calibration runs: its two end readings are good to some tens of
// nanoseconds, so the rate is good to a few parts per million, well within a millisecond a
// minute.
constexpr double CalibrationSeconds = 0.02;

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
  return CalibrateAgainst(MonotonicSeconds, spanSeconds);
}

double ReadClock(const CounterClock& clock) {
  if (!clock.UsesCounter) return MonotonicSeconds();
  return CounterSeconds(clock, CounterTicks());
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

double SecondsNow() { return ReadClock(RuntimeClock()); }
