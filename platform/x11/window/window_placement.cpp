#include "window_placement.h"

#include <algorithm>

namespace {

bool Contains(const ScreenRect& rect, int32_t x, int32_t y) {
  return x >= rect.X && y >= rect.Y && x - rect.X < rect.Width && y - rect.Y < rect.Height;
}

int32_t CentreAlong(int32_t start, int32_t room, int32_t size) {
  return start + std::max(0, (room - size) / 2);
}

}  // namespace

ScreenRect MonitorAt(const std::vector<ScreenRect>& monitors, int32_t x, int32_t y,
                     const ScreenRect& wholeScreen) {
  for (const ScreenRect& monitor : monitors) {
    if (Contains(monitor, x, y)) return monitor;
  }
  return wholeScreen;
}

WindowOrigin CentreOn(const ScreenRect& monitor, int32_t width, int32_t height) {
  return {CentreAlong(monitor.X, monitor.Width, width),
          CentreAlong(monitor.Y, monitor.Height, height)};
}

WindowOrigin CentreFrameOn(const ScreenRect& monitor, int32_t width, int32_t height,
                           const FrameExtents& frame) {
  return CentreOn(monitor, width + frame.Left + frame.Right, height + frame.Top + frame.Bottom);
}
