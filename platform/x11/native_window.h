// What a native window handle points to on Linux: enough for another X connection (the GDI
// stand-in's) to find the window. The runtime owns the record for the whole run.
#pragma once

#include <string>

struct HWND__ {
  std::string DisplayName;   // as XDisplayString gave it for the runtime's connection
  unsigned long Window = 0;  // the X window id of the client area
};
