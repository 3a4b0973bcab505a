// The runtime's clock and pause: plain system calls and the CPU's counter, no window involved.
#include "runtime_clock.h"

#include <errno.h>
#include <time.h>

#include <fstream>
#include <utility>

#include "window/graphics_window.h"

namespace {

// What the next pause sends first, if anything.
struct QueuedSend {
  void (*Send)(void* connection) = nullptr;
  void* Connection = nullptr;
};
QueuedSend Queued;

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

// A file that cannot be opened leaves source empty. getline drops the newline, so the result can
// be compared with a bare "tsc".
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

// The first call takes as long as the calibration when the counter is chosen; later calls return
// the same object.
const CounterClock& RuntimeClock() {
  static const CounterClock clock = ChooseRuntimeClock();
  return clock;
}

void SendBeforeNextPause(void (*send)(void* connection), void* connection) {
  Queued = QueuedSend{send, connection};
}

void ForgetSendOn(const void* connection) {
  if (Queued.Connection == connection) Queued = QueuedSend{};
}

void PauseMs(int32_t milliseconds) {
  timespec until{};
  // The end is reckoned from before the send: if sending takes 3 ms of a 10 ms pause, about 7 ms
  // of sleep remain.
  clock_gettime(CLOCK_MONOTONIC, &until);
  // The slot is emptied before the call, so a send runs once. This comes ahead of the length
  // check, so a pause of zero still sends.
  if (const QueuedSend queued = std::exchange(Queued, QueuedSend{}); queued.Send != nullptr) {
    queued.Send(queued.Connection);
  }
  if (milliseconds <= 0) return;
  until.tv_sec += milliseconds / 1000;
  until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // clock_nanosleep rejects a tv_nsec of a full second or more, so carry it: 900000000 plus 1250
  // ms gives 1150000000, which becomes 150000000 and one more second.
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  // A signal cuts the sleep short; sleep on until the pause's end.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

double SecondsNow() { return ReadClock(RuntimeClock()); }
