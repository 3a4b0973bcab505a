/*
 * Opens and closes the connections to the X server and looks up the atoms the window code uses.
 * The runtime's connection comes first, from DISPLAY; the drawing connection takes its name from
 * that one, so it needs the first to be open. Failures come back as a null display with a line of
 * text.
 */
#include "x_connection.h"

#include <array>
#include <cstdlib>

#include "x11_errors.h"

Display* OpenRuntimeDisplay(std::string* failure) {
  const char* name = std::getenv("DISPLAY");
  // An empty DISPLAY is refused like an unset one, before any connection is tried.
  if (name == nullptr || name[0] == '\0') {
    *failure = "DISPLAY is not set";
    return nullptr;
  }
  return OpenXConnection(name, failure);
}

void CloseRuntimeDisplay(Display* display) { CloseXConnection(display); }

Display* OpenDrawingConnection(Display* runtime, std::string* failure) {
  std::string why;
  // The name comes from the open connection, not from the environment again, so both lead to the
  // same display.
  Display* display = OpenXConnection(DisplayString(runtime), &why);
  if (display == nullptr) *failure = "a second connection for drawing: " + why;
  return display;
}

void CloseDrawingConnection(Display* display) { CloseXConnection(display); }

WindowAtoms InternWindowAtoms(Display* display) {
  WindowAtoms atoms;
  // XInternAtoms takes its names as non-const char pointers, hence the casts. Names and targets
  // are matched by position alone: a new atom needs an entry at the same index in both arrays, and
  // all three array sizes raised.
  std::array<char*, 19> names = {
      const_cast<char*>("WM_PROTOCOLS"),
      const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("_NET_WM_NAME"),
      const_cast<char*>("_NET_WM_ICON_NAME"),
      const_cast<char*>("UTF8_STRING"),
      const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE_NORMAL"),
      const_cast<char*>("_NET_ACTIVE_WINDOW"),
      const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
      const_cast<char*>("_MOTIF_WM_HINTS"),
      const_cast<char*>("_NET_REQUEST_FRAME_EXTENTS"),
      const_cast<char*>("_NET_FRAME_EXTENTS"),
      const_cast<char*>("_NET_WM_STATE"),
      const_cast<char*>("_NET_WM_STATE_MAXIMIZED_VERT"),
      const_cast<char*>("_NET_WM_STATE_MAXIMIZED_HORZ"),
      const_cast<char*>("_NET_WM_STATE_FULLSCREEN"),
      const_cast<char*>("WM_STATE"),
      const_cast<char*>("_NET_SUPPORTED"),
  };
  std::array<Atom*, 19> targets = {
      &atoms.WmProtocols,
      &atoms.WmDeleteWindow,
      &atoms.NetWmName,
      &atoms.NetWmIconName,
      &atoms.Utf8String,
      &atoms.NetWmPid,
      &atoms.NetWmWindowType,
      &atoms.NetWmWindowTypeNormal,
      &atoms.NetActiveWindow,
      &atoms.NetSupportingWmCheck,
      &atoms.MotifWmHints,
      &atoms.NetRequestFrameExtents,
      &atoms.NetFrameExtents,
      &atoms.NetWmState,
      &atoms.NetWmStateMaximizedVert,
      &atoms.NetWmStateMaximizedHorz,
      &atoms.NetWmStateFullscreen,
      &atoms.WmState,
      &atoms.NetSupported,
  };
  std::array<Atom, 19> values{};
  // One call fetches the whole set in a single round trip instead of one per name. False makes the
  // server create names it does not know yet, so an atom's existence does not show that a window
  // manager supports it.
  XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, values.data());
  for (size_t i = 0; i < targets.size(); ++i) *targets[i] = values[i];
  return atoms;
}
