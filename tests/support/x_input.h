// Real input for a window on a test server, through XTest: the server treats it as coming from
// the pointer and keyboard. Each call flushes, so the input is on its way when it returns.
#pragma once

#include <X11/Xlib.h>

// Moves the pointer to the window's client position (x, y), or to the screen's (x, y) when
// `window` is 0.
void MovePointer(Display* display, Window window, int x, int y);
void PressButton(Display* display, unsigned button, bool down);
void PressKey(Display* display, unsigned long keysym, bool down);
// Presses and releases the key.
void TapKey(Display* display, unsigned long keysym);
// What a window manager's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
void SendCloseRequest(Display* display, Window window);
