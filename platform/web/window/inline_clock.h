// SecondsNow read inline, for the step's hot path: performance.now() through Emscripten's
// clock import, with no call of our own in between. The same seconds as SecondsNow.
#pragma once

#include <emscripten/emscripten.h>

// A clock that the step template reads like a function: seconds as a double.
struct InlineClock {
  double operator()() const { return emscripten_get_now() * 0.001; }
};

inline InlineClock MakeInlineClock() { return InlineClock{}; }
