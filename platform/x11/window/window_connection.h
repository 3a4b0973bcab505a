// The runtime thread's own record of its X connection and window, touched by that thread alone.
#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <cstdint>

#include "window_placement.h"
#include "x_connection.h"

struct WindowConnection {
  Display* XDisplay = nullptr;
  int Screen = 0;
  Window Root = None;
  Window Client = None;
  Visual* ClientVisual = nullptr;
  int ClientDepth = 0;
  Colormap OwnColormap = None;  // made for a visual other than the screen's default
  WindowAtoms Atoms;
  Display* DrawingDisplay = nullptr;  // the GDI stand-in's connection, until it is handed over
  int32_t Width = 0;
  int32_t Height = 0;
  ScreenRect Monitor;   // the monitor the window is centred on
  ScreenRect WorkArea;  // the monitor less its panels: the frame stays within it
  WindowOrigin Origin;  // where the window was placed, in root coordinates: the client area's
                        // corner, or the frame's once a window manager has said how large it is
  bool HasWindowManager = false;
  bool FrameCentred = false;         // placed by the window manager's frame extents
  unsigned long FrameCheckFrom = 0;  // the request serial of a move by the frame's geometry
  // The last size other than its own that the client area was given and asked back from; a
  // window manager that insists is asked once per size, not for ever.
  int32_t RefusedWidth = 0;
  int32_t RefusedHeight = 0;
  bool Mapped = false;
  bool Iconic = false;    // WM_STATE says so: a manager may keep an iconic window mapped
  bool Obscured = false;  // wholly covered by other windows
  bool Focused = false;
  // Keys pressed and not yet released: with the detectable auto-repeat that window creation
  // asks for, a press of one of them is the server repeating it.
  std::bitset<256> HeldKeys;
};
