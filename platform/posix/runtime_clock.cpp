// The runtime's clock and pause: plain system calls and the CPU's counter, no window involved.
#include "runtime_clock.h"

#include <errno.h>
#include <time.h>

#include <fstream>

#include "window/graphics_window.h"

namespace {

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
  return invariantCounter && (kernelClockSource.empty() || kernelClockSource == "tsc");
}

CounterClock CalibrateCounterClock(double spanSeconds) {
  return CalibrateAgainst(MonotonicSeconds, spanSeconds);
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
