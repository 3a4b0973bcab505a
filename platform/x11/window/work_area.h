// The window manager's work area: the screen less its panels.
#pragma once

#include <X11/Xlib.h>

#include "window_placement.h"

// The part of the monitor within the work area of the current desktop (_NET_WORKAREA); the
// whole monitor when the window manager names none or it leaves the monitor nothing.
ScreenRect WorkAreaOn(Display* display, Window root, const ScreenRect& monitor);
