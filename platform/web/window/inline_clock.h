// SecondsNow read inline, for the step's hot path: the page's clock (page_clock.cpp) called
// straight as the module's import, with no call of our own in between. The same seconds as
// SecondsNow.
#pragma once

#include <emscripten/em_macros.h>

// The page's clock in milliseconds: the published clock where the page has one, else
// performance.now(). Defined in page_clock.cpp.
extern "C" double PageClockMilliseconds() EM_IMPORT(PageClockMilliseconds);

// A clock that the step template reads like a function: seconds as a double.
struct InlineClock {
  double operator()() const { return PageClockMilliseconds() * 0.001; }
};

inline InlineClock MakeInlineClock() { return InlineClock{}; }
