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
// The counter may stand in for CLOCK_MONOTONIC only when the processor reports it invariant and
// the kernel, where it says (kernelClockSource not empty), keeps time with it too: a kernel that
// chose another clock source found the counter out of step across cores. Where nothing says
// (no /sys in a chroot or a container), the processor's word and the calibration decide, as on
// Windows.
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

// Output another piece of the platform has queued for another process, to be sent when this
// thread next pauses (the GDI subset's put of a frame): the pause sends it first and then sleeps
// out its time from its start, so that the other process's work on it runs while this thread
// sleeps. Sent at once, that work would wake on this thread's core and take its place there.
// One send is kept, `send` on `connection`; a second call before the pause replaces it.
// Program thread only.
void SendBeforeNextPause(void (*send)(void* connection), void* connection);
// Drops the send kept for `connection`, which is about to close (closing sends what it holds).
void ForgetSendOn(const void* connection);
