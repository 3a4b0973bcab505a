// The window's scale on Windows: the program's pixels shown scale x scale, through the
// mapping of the window's own device context, so that the pixel surface's one BitBlt
// stretches them; and the scale followed when the window moves to a monitor of another one.
#pragma once

#include <cstdint>

#include "platform_types.h"

// The scale for a window of width x height program pixels, first `scale`: the monitor's
// (GetDpiForWindow, where the system has it) unless SetWindowScale chose one; the window's
// client area is sized to it and its device context mapped. On the window's thread.
void StartWindowScale(HWND window, int32_t width, int32_t height, int32_t scale);

// WM_DPICHANGED: the window has moved to a monitor of `dotsPerInch`; a window that follows the
// desktop takes its whole factor, at the place the system suggests.
void OnDpiChanged(HWND window, int32_t dotsPerInch, const RECT* suggested);
