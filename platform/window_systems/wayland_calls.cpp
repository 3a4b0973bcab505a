// The Wayland window system's table. Built with wayland_names.h ahead of it, so that each call's name
// here is the Wayland backend's own.
#include "compositor.h"
#include "window_events.h"
#include "window/graphics_window.h"
#include "window_system.h"

// The connection the runtime makes, with its globals: its failure says why.
std::string WaylandUnreachable() {
  WaylandConnection connection;
  std::string failure;
  if (!ConnectCompositor(&connection, &failure)) return failure;
  ReleaseSeatDevices(&connection);
  DisconnectCompositor(&connection);
  return {};
}

const WindowSystemCalls WaylandCalls = {
    "wayland",
    PrepareWindowThread,
    RunWindowThread,
    WakeWindowThread,
    PostStopRequest,
    ReleaseWindowThread,
    QueryWorkArea,
    DesktopScale,
    GetDC,
    ReleaseDC,
    CreateDIBSection,
    CreateCompatibleDC,
    SelectObject,
    BitBlt,
    GdiFlush,
    DeleteDC,
    DeleteObject,
};
