// The page's clock (runtime_clock.h). Either has the page's resolution of performance.now():
// 5 us on a cross-origin isolated page, 100 us otherwise.
#include <emscripten/emscripten.h>

#include "runtime_clock.h"
#include "window/graphics_window.h"

#if defined(__EMSCRIPTEN_PTHREADS__)
// Where the page's clock worker writes: the page asks for the address before the program
// starts, and the worker has written once by then.
alignas(8) uint64_t PublishedClockBits = 0;

extern "C" EMSCRIPTEN_KEEPALIVE uintptr_t PublishedClockAddress() {
  return reinterpret_cast<uintptr_t>(&PublishedClockBits);
}
#else
// (JavaScript: clang-format would break it.)
// clang-format off
EM_JS(double, PageClockMilliseconds, (), {
  return performance.now();
});
// clang-format on
#endif

double SecondsNow() { return ReadClock(RuntimeClock()); }
