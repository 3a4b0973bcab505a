// The page's clock, read inline on the step's hot path (platform_clock.h): the page's clock
// (page_clock.cpp) called straight as the module's import, with no call of our own in between.
// The page has no counter to calibrate, so its clock record is an empty one.
#pragma once

#include <emscripten/em_macros.h>

#include "counter_clock.h"

// The page's clock in milliseconds: the published clock where the page has one, else
// performance.now(). Defined in page_clock.cpp.
extern "C" double PageClockMilliseconds() EM_IMPORT(PageClockMilliseconds);

// The clock SecondsNow reads: nothing to choose or calibrate.
inline const CounterClock& RuntimeClock() {
  static const CounterClock none{};
  return none;
}

// Seconds on the page's clock, SecondsNow's.
inline double ReadClock(const CounterClock& /*clock*/) { return PageClockMilliseconds() * 0.001; }
