// The room a window has before it is made: the work area (the monitor less the taskbar) of the
// monitor under the pointer, less the frame the window's style draws around its client area.
#include <algorithm>

#include "window/graphics_window.h"
#include "window_backend.h"
#include "window_thread.h"

bool QueryWorkArea(int32_t* clientWidth, int32_t* clientHeight) {
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return false;
  }
  const RECT& work = monitor.rcWork;
  const RECT frame = FrameAround(0, 0);
  // In the program's pixels, which the window shows scaled up.
  const int32_t scale = ChosenWindowScale();
  *clientWidth = std::max<LONG>(0, work.right - work.left - (frame.right - frame.left)) / scale;
  *clientHeight = std::max<LONG>(0, work.bottom - work.top - (frame.bottom - frame.top)) / scale;
  return true;
}
