// Where the window goes: centred on the monitor under the pointer, clear of its panels. Needs no
// display: the monitors and work areas arrive as rectangles in root-window coordinates.
#pragma once

#include <cstdint>
#include <vector>

struct ScreenRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// A window manager's frame around the client area, in pixels on each side.
struct FrameExtents {
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Top = 0;
  int32_t Bottom = 0;
};

struct WindowOrigin {
  int32_t X = 0;
  int32_t Y = 0;
};

// The index of the first monitor that contains the point (edges: left and top inclusive, right
// and bottom exclusive); -1 when no monitor holds it.
int MonitorIndexAt(const std::vector<ScreenRect>& monitors, int32_t x, int32_t y);

// The first monitor that contains the point, as MonitorIndexAt finds it; the whole screen when
// there is none or no monitor holds the point.
ScreenRect MonitorAt(const std::vector<ScreenRect>& monitors, int32_t x, int32_t y,
                     const ScreenRect& wholeScreen);

// The part of `area` that also lies in `limit`; empty (0 x 0 at area's corner) when they do not
// meet.
ScreenRect Intersection(const ScreenRect& area, const ScreenRect& limit);

// The largest client area whose window, frame included, fits in the area; 0 for a side the
// frame alone fills.
ScreenRect ClientRoomIn(const ScreenRect& area, const FrameExtents& frame);

// The top-left corner of the frame that centres the whole framed window (frame {} for none) on
// the monitor, halves rounded down. Along an axis where the window so centred would cross the
// edge of the monitor's work area (a panel's), it is centred on the work area instead; a window
// larger than that starts at its top-left edge, so that the title bar stays on the screen.
WindowOrigin CentreFrameOn(const ScreenRect& monitor, const ScreenRect& workArea, int32_t width,
                           int32_t height, const FrameExtents& frame);
