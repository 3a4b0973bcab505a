// The runtime thread's own record of its compositor connection and window, touched by that
// thread alone (the GDI stand-in reaches the surface through the native handle).
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shm_file.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

struct libdecor;
struct libdecor_frame;
struct wl_cursor_theme;
struct wl_cursor_image;

// The arrow shown over the client area (pointer_cursor.h).
struct PointerCursor {
  wl_cursor_theme* Theme = nullptr;
  wl_cursor_image* Image = nullptr;
  wl_surface* Surface = nullptr;
};

// An output as the compositor describes it: its current mode in pixels, its transform and scale.
struct OutputInfo {
  wl_output* Output = nullptr;
  uint32_t Name = 0;  // the global's name, for its removal
  int32_t ModeWidth = 0;
  int32_t ModeHeight = 0;
  int32_t Transform = WL_OUTPUT_TRANSFORM_NORMAL;
  int32_t Scale = 1;
};

// The globals the runtime binds.
struct WaylandGlobals {
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  xdg_wm_base* WmBase = nullptr;
  uint32_t WmBaseVersion = 0;
  wl_seat* Seat = nullptr;
  zxdg_decoration_manager_v1* DecorationManager = nullptr;
  std::vector<OutputInfo*> Outputs;
};

// What the keyboard needs to turn scan codes into keysyms.
struct KeyboardState {
  xkb_context* Context = nullptr;
  xkb_keymap* Keymap = nullptr;
  xkb_state* State = nullptr;
};

struct WaylandConnection {
  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  WaylandGlobals Globals;
  wl_surface* Surface = nullptr;
  // The shell's roles, with server-side decorations: xdg-shell directly...
  xdg_surface* XdgSurface = nullptr;
  xdg_toplevel* Toplevel = nullptr;
  zxdg_toplevel_decoration_v1* Decoration = nullptr;
  // ...or, where the compositor draws no frame, libdecor's frame around the surface.
  libdecor* Decor = nullptr;
  libdecor_frame* Frame = nullptr;
  wl_pointer* Pointer = nullptr;
  wl_keyboard* Keyboard = nullptr;
  KeyboardState Keys;
  PointerCursor Cursor;
  // The runtime's own black content, shown from the first configure until the program presents.
  ShmFile BlackPixels;
  wl_buffer* BlackBuffer = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Configured = false;  // the first configure has been acknowledged
  bool Shown = false;       // the compositor has drawn the surface once
  bool Activated = false;
  bool PointerOverClient = false;  // between an enter and a leave of our surface (not the frame)
  int32_t PointerX = 0;
  int32_t PointerY = 0;
  std::string DecorFailure;  // what libdecor reported, for the failure line
};
