// The program's icon on its window (_NET_WM_ICON), so that task bars and window switchers
// show it.
#pragma once

#include <X11/Xlib.h>

#include "window_icon_pixels.h"

// Sets the icon property on the window; a window manager that does not read it loses nothing.
void SetWindowIcon(Display* display, Window window);
