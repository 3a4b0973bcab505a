// SecondsNow read the way the step's hot path takes it: a clock object that the step template
// reads like a function, seconds as a double. Here each reading is still SecondsNow's call.
#pragma once

#include "window/graphics_window.h"

struct InlineClock {
  double operator()() const { return SecondsNow(); }
};

// The runtime's own clock.
inline InlineClock MakeInlineClock() {
  return InlineClock{};
}
