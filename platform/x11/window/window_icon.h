// The program's icon on its window (_NET_WM_ICON), so that task bars and window switchers
// show it.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>

// Made at build time from the embedded picture: for each size its width, its height and its
// pixels as 0xAARRGGBB, top row first.
extern const uint32_t WindowIconCardinals[];
extern const size_t WindowIconCardinalCount;

// Sets the icon property on the window; a window manager that does not read it loses nothing.
void SetWindowIcon(Display* display, Window window);
