// The runtime thread's X connection, opened through the platform's one X error trap
// (x11_errors.h), and the atoms the window uses.
#pragma once

#include <X11/Xlib.h>

#include <string>

struct WindowAtoms {
  Atom WmProtocols = None;
  Atom WmDeleteWindow = None;
  Atom NetWmName = None;
  Atom NetWmIconName = None;
  Atom Utf8String = None;
  Atom NetWmPid = None;
  Atom NetWmWindowType = None;
  Atom NetWmWindowTypeNormal = None;
  Atom NetActiveWindow = None;
  Atom NetSupportingWmCheck = None;
  Atom MotifWmHints = None;
  Atom NetRequestFrameExtents = None;
  Atom NetFrameExtents = None;
  Atom NetSupported = None;
  Atom NetWmState = None;
  Atom NetWmStateMaximizedVert = None;
  Atom NetWmStateMaximizedHorz = None;
  Atom NetWmStateFullscreen = None;
  Atom WmState = None;
};

// Opens the display DISPLAY names, with the lost-connection and error handlers installed. Null
// with *failure set to one line when DISPLAY is unset or the server cannot be reached.
Display* OpenRuntimeDisplay(std::string* failure);
// Closes the display; X errors on it are no longer ours to record.
void CloseRuntimeDisplay(Display* display);
// A second connection to the runtime's display, for the GDI stand-in. Null with *failure set
// to one line when the server refuses it.
Display* OpenDrawingConnection(Display* runtime, std::string* failure);
// Closes a drawing connection that nobody took.
void CloseDrawingConnection(Display* display);

// Interns every atom of WindowAtoms in one round trip.
WindowAtoms InternWindowAtoms(Display* display);
