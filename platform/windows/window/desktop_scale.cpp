// The scale Windows asks of a window opened now: the dots per inch of the screen, which a
// program that declares per-monitor awareness is told unscaled.
#include "window_backend.h"
#include "window_scale.h"

int32_t DesktopScale() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 1;
  const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return WholeScaleOfDpi(dotsPerInch);
}
