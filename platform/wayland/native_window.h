// What a native window handle points to under Wayland: the runtime's connection and the surface
// the GDI stand-in presents into. A surface belongs to one connection, so the stand-in shares
// the runtime's and keeps the events of its buffers on a queue of its own. The runtime owns the
// record for the whole run.
#pragma once

#include <cstdint>

struct wl_display;
struct wl_surface;
struct wl_shm;

struct HWND__ {  // NOLINT(bugprone-reserved-identifier): the handle's own record name
  wl_display* Display = nullptr;
  wl_surface* Surface = nullptr;  // the client area, at buffer scale 1
  wl_shm* Shm = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
};
