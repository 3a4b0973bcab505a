// The monitors of the screen, from RandR, and the one under the pointer.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "window_placement.h"

// The active monitors in root coordinates: RandR 1.5's monitor list, else the CRTCs in use
// (RandR 1.2), else none, in which case the caller uses the whole screen.
std::vector<ScreenRect> ListMonitors(Display* display, Window root);

// The monitor the pointer is on, where the window opens; the whole screen when RandR names none.
ScreenRect MonitorUnderPointer(Display* display, Window root, int screen);
