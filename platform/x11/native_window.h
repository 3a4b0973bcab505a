// What a native window handle points to on Linux: enough for another X connection (the GDI
// stand-in's) to find the window. The runtime owns the record for the whole run.
#pragma once

#include <string>

struct _XDisplay;

struct HWND__ {
  std::string DisplayName;   // as XDisplayString gave it for the runtime's connection
  unsigned long Window = 0;  // the X window id of the client area
  int Scale = 1;             // device pixels per program pixel: a blit to the window is scaled up
  // The GDI stand-in's connection, opened before the window was shown, so that a server with
  // no room for it refuses the program before any window appears; null once GetDC took it.
  _XDisplay* DrawingDisplay = nullptr;
};
