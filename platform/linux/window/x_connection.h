// The runtime thread's X connection: opening it with our handlers in place, the atoms the window
// uses, and trapping the X errors we expect so that Xlib's default handler never ends the process.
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
};

// Opens the display DISPLAY names, with the lost-connection and error handlers installed. Null
// with *failure set to one line when DISPLAY is unset or the server cannot be reached.
Display* OpenRuntimeDisplay(std::string* failure);
// Closes the display; X errors on it are no longer ours to record.
void CloseRuntimeDisplay(Display* display);

// Interns every atom of WindowAtoms in one round trip.
WindowAtoms InternWindowAtoms(Display* display);

// From now until EndErrorTrap, X errors on the display are recorded instead of reported.
void BeginErrorTrap(Display* display);
// Waits for the server to answer everything sent so far and ends the trap: the code of the first
// error it recorded, Success when there was none.
int EndErrorTrap(Display* display);
