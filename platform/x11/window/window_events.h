// The runtime thread's handling of the client window's X events: one short handler per event
// type, which updates the pointer, focus and map state and queues the program's events and keys.
#pragma once

#include <X11/Xlib.h>

#include "window_connection.h"

// The X events the client window listens to; property changes for the window manager's frame
// extents, which may come late.
inline constexpr long ClientEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                        ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                        LeaveWindowMask | FocusChangeMask | StructureNotifyMask |
                                        PropertyChangeMask | VisibilityChangeMask;

// Handles one event of the connection.
void HandleWindowEvent(WindowConnection* connection, XEvent* event);

// Handles every event the connection has queued or the server has already sent, without
// blocking. A connection that has gone away ends the process through the lost-connection handler.
void DrainWindowEvents(WindowConnection* connection);
