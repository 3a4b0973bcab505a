// The runtime's clock and pause: plain system calls and the CPU's counter, no window involved.
#include "runtime_clock.h"

// The runtime's header brings the SDK's windows.h, which timeapi.h needs before it.
#include "window/graphics_window.h"

#include <timeapi.h>

namespace {

// Counts per second of the performance counter, 0 when the system has none.
double CounterFrequency() {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency)) return 0.0;
  return static_cast<double>(frequency.QuadPart);
}

// Unlike Linux, Windows does not say whether it keeps time with the counter: an invariant
// counter is taken to run in step on every core, as Windows itself takes it when it builds
// QueryPerformanceCounter on one.
CounterClock ChooseRuntimeClock() {
  if (!CpuHasInvariantCounter()) return CounterClock{};
  return CalibrateCounterClock(CalibrationSeconds);
}

}  // namespace

double PerformanceCounterSeconds() {
  static const double frequency = CounterFrequency();
  LARGE_INTEGER count{};
  if (frequency > 0.0 && QueryPerformanceCounter(&count)) {
    return static_cast<double>(count.QuadPart) / frequency;
  }
  return static_cast<double>(GetTickCount64()) * 0.001;
}

CounterClock CalibrateCounterClock(double spanSeconds) {
  return CalibrateAgainst(PerformanceCounterSeconds, spanSeconds);
}

const CounterClock& RuntimeClock() {
  static const CounterClock clock = ChooseRuntimeClock();
  return clock;
}

void PauseMs(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  // The system's timer ticks every 15.6 ms by default, which would stretch a 5 ms pause to a
  // whole tick; ask for 1 ms ticks just for the pause.
  const bool fineTimer = timeBeginPeriod(1) == TIMERR_NOERROR;
  Sleep(static_cast<DWORD>(milliseconds));
  if (fineTimer) timeEndPeriod(1);
}

double SecondsNow() { return ReadClock(RuntimeClock()); }
