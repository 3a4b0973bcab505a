// A plain mapped X window on a private Xvfb, with the native handle the GDI calls take.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native_window.h"
#include "tests/support/xvfb_server.h"

struct TestWindow {
  Display* XDisplay = nullptr;  // the test's own connection, for reading the window back
  Window Id = 0;
  HWND__ Handle;
  int Width = 0;
  int Height = 0;
};

// Opens a connection to `displayName` and a mapped, exposed width x height window at (0, 0).
// With `visual` null the screen's default visual and depth are used.
bool OpenTestWindow(TestWindow* window, const std::string& displayName, int width, int height,
                    std::string* error, const XVisualInfo* visual = nullptr);
// Destroys the window and closes the connection; safe on a window that never opened.
void CloseTestWindow(TestWindow* window);
// The window's pixels as 0x00RRGGBB, row by row from the top.
std::vector<uint32_t> ReadWindowPixels(const TestWindow& window);
