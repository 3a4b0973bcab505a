/*
 * Works out window positions and sizes from plain rectangles, holding no state and calling no
 * display. A point picks the monitor; the work area, cut to that monitor, then decides where a
 * framed window is centred and how large its client area may be. Each axis is handled alone, so a
 * panel at the bottom shifts a window vertically without moving it sideways.
 */
#include "window_placement.h"

#include <algorithm>

namespace {

bool Contains(const ScreenRect& rect, int32_t x, int32_t y) {
  // Comparing the distance from the edge avoids forming X + Width; a width of 1920 at 0 holds x
  // 1919 but not 1920.
  return x >= rect.X && y >= rect.Y && x - rect.X < rect.Width && y - rect.Y < rect.Height;
}

// A window larger than the room reaches past both its ends alike, so that the middle of the
// picture, not its corner, is on the screen.
int32_t CentreAlong(int32_t start, int32_t room, int32_t size) { return start + (room - size) / 2; }

// Centred along the monitor where that stays within the work area, else along the work area.
int32_t PlaceAlong(int32_t monitorStart, int32_t monitorRoom, int32_t workStart, int32_t workRoom,
                   int32_t size) {
  const int32_t centred = CentreAlong(monitorStart, monitorRoom, size);
  if (centred >= workStart && centred + size <= workStart + workRoom) return centred;
  // For a monitor of 1080, a work area of 1040 from 0 and a size of 1030, centring on the monitor
  // gives 25 and ends at 1055, past 1040, so the result is 5.
  return CentreAlong(workStart, workRoom, size);
}

}  // namespace

int MonitorIndexAt(const std::vector<ScreenRect>& monitors, int32_t x, int32_t y) {
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (Contains(monitors[i], x, y)) return static_cast<int>(i);
  }
  return -1;
}

ScreenRect MonitorAt(const std::vector<ScreenRect>& monitors, int32_t x, int32_t y,
                     const ScreenRect& wholeScreen) {
  const int index = MonitorIndexAt(monitors, x, y);
  // The -1 has to be caught before the cast, which would turn it into a huge index.
  return index < 0 ? wholeScreen : monitors[static_cast<size_t>(index)];
}

WindowOrigin CentreFrameOn(const ScreenRect& monitor, const ScreenRect& workArea, int32_t width,
                           int32_t height, const FrameExtents& frame) {
  return {PlaceAlong(monitor.X, monitor.Width, workArea.X, workArea.Width,
                     width + frame.Left + frame.Right),
          PlaceAlong(monitor.Y, monitor.Height, workArea.Y, workArea.Height,
                     height + frame.Top + frame.Bottom)};
}

ScreenRect Intersection(const ScreenRect& area, const ScreenRect& limit) {
  // The edges are 64-bit because the sum of a 32-bit position and size can overflow.
  const int64_t left = std::max<int64_t>(area.X, limit.X);
  const int64_t top = std::max<int64_t>(area.Y, limit.Y);
  const int64_t right =
      std::min<int64_t>(int64_t{area.X} + area.Width, int64_t{limit.X} + limit.Width);
  const int64_t bottom =
      std::min<int64_t>(int64_t{area.Y} + area.Height, int64_t{limit.Y} + limit.Height);
  // Rectangles that merely touch (right equal to left) count as not meeting.
  if (right <= left || bottom <= top) return {area.X, area.Y, 0, 0};
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}

ScreenRect ClientRoomIn(const ScreenRect& area, const FrameExtents& frame) {
  // An area of 1920 x 1040 at 0, 0 with a frame of 8 left, 8 right, 40 top and 8 bottom leaves
  // 1904 x 992 at 8, 40.
  return {area.X + frame.Left, area.Y + frame.Top,
          std::max(0, area.Width - frame.Left - frame.Right),
          std::max(0, area.Height - frame.Top - frame.Bottom)};
}
