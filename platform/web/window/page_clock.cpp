// The page's clock: the one page/published_clock.js publishes from a worker when the page is
// cross-origin isolated (a memory read), else performance.now() (a call into the browser).
// publishedClock is the module's own variable (published_clock_pre.js).
// Either has the page's resolution of performance.now(): 5 us isolated, 100 us otherwise.
#include <emscripten/emscripten.h>

#include "runtime_clock.h"
#include "window/graphics_window.h"

// (JavaScript: clang-format would break it.)
// clang-format off
EM_JS(double, PageClockMilliseconds, (), {
  return publishedClock ? publishedClock[0] : performance.now();
});
// clang-format on

double SecondsNow() { return PageClockMilliseconds() * 0.001; }
