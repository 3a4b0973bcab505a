// The runtime's clock and pause: plain system calls, no window involved.
#include "window/graphics_window.h"

#include <timeapi.h>

namespace {

// Counts per second of the performance counter, 0 when the system has none.
double CounterFrequency() {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency)) return 0.0;
  return static_cast<double>(frequency.QuadPart);
}

}  // namespace

void PauseMs(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  // The system's timer ticks every 15.6 ms by default, which would stretch a 5 ms pause to a
  // whole tick; ask for 1 ms ticks just for the pause.
  const bool fineTimer = timeBeginPeriod(1) == TIMERR_NOERROR;
  Sleep(static_cast<DWORD>(milliseconds));
  if (fineTimer) timeEndPeriod(1);
}

double SecondsNow() {
  static const double frequency = CounterFrequency();
  LARGE_INTEGER count{};
  if (frequency > 0.0 && QueryPerformanceCounter(&count)) {
    return static_cast<double>(count.QuadPart) / frequency;
  }
  return static_cast<double>(GetTickCount64()) * 0.001;
}
