// The connection to the compositor and the globals the runtime binds, for the window's thread
// and for the work-area question asked before any window is made.
#pragma once

#include <string>

#include "wayland_connection.h"

// Connects to the compositor WAYLAND_DISPLAY names (wayland-0 without it) and binds its globals,
// the outputs' descriptions read to the end. False with *failure set (one line) when there is no
// compositor to reach or it lacks what a window needs (wl_compositor, wl_shm, xdg_wm_base);
// the connection is then closed.
bool ConnectCompositor(WaylandConnection* connection, std::string* failure);

// Releases the globals and closes the connection.
void DisconnectCompositor(WaylandConnection* connection);

// Called when the seat gains or loses its pointer or keyboard (window_events.cpp).
void OnSeatCapabilities(WaylandConnection* connection, uint32_t capabilities);
