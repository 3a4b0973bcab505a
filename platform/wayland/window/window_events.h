// The runtime thread's handling of the seat's pointer and keyboard: one short handler per event,
// which updates the pointer state and queues the program's events and keys as the X11 runtime
// does. The toplevel's own events (configure, close) are window_create.cpp's.
#pragma once

#include "wayland_connection.h"

// The toplevel is now active or not: Wayland's keyboard focus as the program knows it.
void NoteActivation(WaylandConnection* connection, bool activated);

// Releases the pointer, the keyboard and the keymap.
void ReleaseSeatDevices(WaylandConnection* connection);
