// What the choice between the window systems calls each one through: its backend's steps and its
// GDI subset, one table per window system (window_system_calls.cpp fills them).
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "platform_gdi.h"
#include "window_backend.h"

// The members are named apart from the calls: where a table is filled, the calls' names stand
// for the window system's own (x11_names.h, wayland_names.h).
struct WindowSystemCalls {
  const char* Name;  // as --window-system names it
  std::string (*PrepareThread)();
  void (*RunThread)(int32_t width, int32_t height, int32_t scale,
                    std::promise<OpenOutcome> outcome);
  void (*WakeThread)(HWND window);
  void (*PostStop)(HWND window);
  void (*ReleaseThread)();
  bool (*WorkArea)(int32_t* clientWidth, int32_t* clientHeight);
  int32_t (*Scale)();
  HDC (*GetWindowDC)(HWND window);
  int (*ReleaseWindowDC)(HWND window, HDC context);
  HBITMAP(*CreateSection)
  (HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
  HDC (*CreateMemoryDC)(HDC context);
  HGDIOBJ (*Select)(HDC context, HGDIOBJ object);
  BOOL(*Blit)
  (HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
   DWORD operation);
  BOOL (*Flush)();
  BOOL (*DeleteMemoryDC)(HDC context);
  BOOL (*DeleteSection)(HGDIOBJ object);
};

extern const WindowSystemCalls X11Calls;
extern const WindowSystemCalls WaylandCalls;

// Why the compositor WAYLAND_DISPLAY names cannot be reached now (one line), empty when it can.
std::string WaylandUnreachable();
