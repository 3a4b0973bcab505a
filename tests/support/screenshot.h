// A window's client area read back from the X server, and kept as a PNG file for a person to
// look at when a test fails.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels 0xRRGGBB, row by row from the top; empty (0 x 0) when the window cannot be read.
struct Screenshot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

Screenshot TakeScreenshot(Display* display, Window window);
// Writes a screenshot as a PNG file; false when it cannot be written.
bool SavePng(const Screenshot& shot, const std::string& path);
