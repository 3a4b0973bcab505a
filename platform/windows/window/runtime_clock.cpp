// The runtime's clock and pause: plain system calls, no window involved.
#include "window/graphics_window.h"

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
  Sleep(static_cast<DWORD>(milliseconds));
}

double SecondsNow() {
  static const double frequency = CounterFrequency();
  LARGE_INTEGER count{};
  if (frequency > 0.0 && QueryPerformanceCounter(&count)) {
    return static_cast<double>(count.QuadPart) / frequency;
  }
  return static_cast<double>(GetTickCount64()) * 0.001;
}
