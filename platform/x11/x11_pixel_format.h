// The pixel surface's words (0x00RRGGBB, 32 bits) go to the window unchanged, so the window
// must take exactly that: TrueColor of depth 24, 32 bits per pixel, masks 0xFF0000, 0xFF00 and
// 0xFF. The window runtime chooses its visual by this rule and the GDI stand-in checks it.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Why a window of this visual and depth cannot show the surface's words; empty when it can.
std::string PixelFormatProblem(Display* display, const Visual* visual, int depth);
