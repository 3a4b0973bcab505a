// The arrow the pointer shows over the client area. A Wayland surface has no cursor of its own:
// without one set at each enter, the pointer keeps whatever it showed before (a frame's resize
// arrow, say), where X shows the window's default.
#pragma once

#include <cstdint>

#include "wayland_connection.h"

// Loads the arrow from the user's cursor theme (XCURSOR_THEME, XCURSOR_SIZE), else the one
// libwayland-cursor carries; nothing when neither has it.
void LoadPointerCursor(WaylandConnection* connection);
// Shows the arrow for the pointer's enter with this serial.
void ShowPointerCursor(WaylandConnection* connection, uint32_t serial);
// Releases the arrow.
void ReleasePointerCursor(WaylandConnection* connection);
