// The monitors of the screen, from RandR, and the one under the pointer.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "desktop_settings.h"
#include "window_placement.h"

// The active monitors in root coordinates: RandR 1.5's monitor list with each one's width in
// millimetres, else the CRTCs in use (RandR 1.2) of unknown size, else none, in which case the
// caller uses the whole screen.
std::vector<MonitorSize> ListMonitors(Display* display, Window root);

// The monitor the pointer is on, where the window opens; the whole screen when RandR names none.
ScreenRect MonitorUnderPointer(Display* display, Window root, int screen);

// The scale of that monitor by its own size (MonitorScaleAt), where the monitors' differ; 0
// when RandR tells no more than the whole screen would.
int32_t MonitorScaleUnderPointer(Display* display, Window root);
