// The page's clock, read inline on the step's hot path (platform_clock.h). In the module of
// shared memory it is a load of the published clock, a double in the module's own memory that
// the page's clock worker writes (page/published_clock.js); in the plain module, a page
// without shared memory, it is performance.now(), the module's import (page_clock.cpp)
// called straight. The page has no counter to calibrate, so its clock record is an empty one.
#pragma once

#include <emscripten/em_macros.h>

#include <bit>
#include <cstdint>

#include "counter_clock.h"

#if defined(__EMSCRIPTEN_PTHREADS__)
// The published clock's milliseconds as their bits, written whole by the worker (an atomic
// 64-bit store) and read whole here. Defined in page_clock.cpp.
extern "C" uint64_t PublishedClockBits;

inline double PageClockMilliseconds() {
  return std::bit_cast<double>(__atomic_load_n(&PublishedClockBits, __ATOMIC_RELAXED));
}
#else
// performance.now(). Defined in page_clock.cpp.
extern "C" double PageClockMilliseconds() EM_IMPORT(PageClockMilliseconds);
#endif

// The clock SecondsNow reads: nothing to choose or calibrate.
inline const CounterClock& RuntimeClock() {
  static const CounterClock none{};
  return none;
}

// Seconds on the page's clock, SecondsNow's.
inline double ReadClock(const CounterClock& /*clock*/) { return PageClockMilliseconds() * 0.001; }
