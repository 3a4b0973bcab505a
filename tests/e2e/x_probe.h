// What a test sees of the program's window through its own X connection, and the input it
// sends through XTest.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A screenshot of a window's client area, pixels 0xRRGGBB, row by row from the top.
struct Screenshot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// The viewable window whose _NET_WM_PID is `pid`, or 0 after `timeoutMs`.
Window FindProgramWindow(Display* display, pid_t pid, int timeoutMs);
// _NET_WM_NAME as UTF-8, empty when unset.
std::string ReadUtf8Caption(Display* display, Window window);
// WM_NAME as its bytes (Latin-1), empty when unset.
std::string ReadLatin1Caption(Display* display, Window window);
// Waits up to `timeoutMs` for _NET_WM_NAME to start with `prefix`; returns the last caption seen.
std::string WaitForCaption(Display* display, Window window, const std::string& prefix,
                           int timeoutMs);
// Waits up to `timeoutMs` for _NET_WM_NAME to grow past `size` bytes, as it does when the
// frame rate is first shown; returns the last caption seen.
std::string WaitForLongerCaption(Display* display, Window window, size_t size, int timeoutMs);
// The window's client size.
void ReadClientSize(Display* display, Window window, int* width, int* height);
// WM_NORMAL_HINTS' minimum and maximum sizes; false when the hints lack them.
bool ReadSizeLimits(Display* display, Window window, int* minWidth, int* minHeight,
                    int* maxWidth, int* maxHeight);
Screenshot TakeScreenshot(Display* display, Window window);
// Writes a screenshot as a PNG file; false when it cannot be written.
bool SavePng(const Screenshot& shot, const std::string& path);

// Moves the pointer to the window's client position (x, y), or to the screen's (x, y) when
// `window` is 0.
void MovePointer(Display* display, Window window, int x, int y);
void PressButton(Display* display, unsigned button, bool down);
void TapKey(Display* display, unsigned long keysym);
// What a window manager's close button sends.
void SendCloseRequest(Display* display, Window window);
