// The room a window has before it is made. A Wayland client is not told where its window will
// open, so it is the room on the smallest output, in its logical pixels; where the compositor
// says how large a toplevel may be (xdg_toplevel's configure_bounds, asked of a toplevel made
// for the question and never shown), that is the room instead.
#include <algorithm>
#include <chrono>
#include <poll.h>

#include "compositor.h"
#include "window/graphics_window.h"
#include "window_backend.h"
#include "window_events.h"

namespace {

// A frame the compositor or libdecor will draw around the client area: a title bar and thin
// borders, a little more than most draw.
constexpr int32_t FrameWidthAllowance = 16;
constexpr int32_t FrameHeightAllowance = 48;
constexpr int ConfigureWaitMs = 2000;

struct Room {
  int32_t Width = 0;
  int32_t Height = 0;
};

// An output's size in the logical pixels a surface of buffer scale 1 is measured in.
Room LogicalSize(const OutputInfo& output) {
  Room room{output.ModeWidth / output.Scale, output.ModeHeight / output.Scale};
  // The odd transforms turn the output a quarter.
  if ((output.Transform & 1) != 0) std::swap(room.Width, room.Height);
  return room;
}

Room SmallestOutput(const WaylandGlobals& globals) {
  Room smallest;
  for (const OutputInfo* output : globals.Outputs) {
    Room room = LogicalSize(*output);
    if (room.Width <= 0 || room.Height <= 0) continue;
    bool smaller = smallest.Width == 0 ||
                   int64_t{room.Width} * room.Height < int64_t{smallest.Width} * smallest.Height;
    if (smaller) smallest = room;
  }
  return smallest;
}

struct BoundsProbe {
  Room Bounds;
  bool Configured = false;
};

void OnProbeConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<BoundsProbe*>(data)->Configured = true;
}
const xdg_surface_listener ProbeSurfaceListener = {OnProbeConfigure};

void OnProbeToplevelConfigure(void* /*data*/, xdg_toplevel* /*toplevel*/, int32_t /*width*/,
                              int32_t /*height*/, wl_array* /*states*/) {}
void OnProbeClose(void* /*data*/, xdg_toplevel* /*toplevel*/) {}
void OnProbeBounds(void* data, xdg_toplevel* /*toplevel*/, int32_t width, int32_t height) {
  static_cast<BoundsProbe*>(data)->Bounds = {width, height};
}
const xdg_toplevel_listener ProbeToplevelListener = [] {
  xdg_toplevel_listener listener{};  // the later versions' events are never sent
  listener.configure = OnProbeToplevelConfigure;
  listener.close = OnProbeClose;
  listener.configure_bounds = OnProbeBounds;
  return listener;
}();

// The bounds the compositor gives a new toplevel; 0 x 0 when it gives none.
Room ToplevelBounds(WaylandConnection* connection) {
  if (connection->Globals.WmBaseVersion < XDG_TOPLEVEL_CONFIGURE_BOUNDS_SINCE_VERSION) return {};
  BoundsProbe probe;
  wl_surface* surface = wl_compositor_create_surface(connection->Globals.Compositor);
  xdg_surface* role = xdg_wm_base_get_xdg_surface(connection->Globals.WmBase, surface);
  xdg_surface_add_listener(role, &ProbeSurfaceListener, &probe);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(role);
  xdg_toplevel_add_listener(toplevel, &ProbeToplevelListener, &probe);
  wl_surface_commit(surface);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ConfigureWaitMs);
  while (!probe.Configured && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{wl_display_get_fd(connection->Display), POLLIN, 0};
    if (wl_display_dispatch_pending(connection->Display) < 0) break;
    wl_display_flush(connection->Display);
    if (probe.Configured || poll(&fd, 1, ConfigureWaitMs) <= 0) break;
    if (wl_display_dispatch(connection->Display) < 0) break;
  }
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(role);
  wl_surface_destroy(surface);
  return probe.Bounds;
}

}  // namespace

bool QueryWorkArea(int32_t* clientWidth, int32_t* clientHeight) {
  WaylandConnection connection;
  std::string failure;
  if (!ConnectCompositor(&connection, &failure)) return false;
  Room room = ToplevelBounds(&connection);
  // The bounds are for the window as the client sizes it: the compositor's frame lies outside
  // them, libdecor's inside.
  bool clientDrawsFrame = connection.Globals.DecorationManager == nullptr;
  if (room.Width <= 0 || room.Height <= 0) {
    room = SmallestOutput(connection.Globals);
    clientDrawsFrame = true;
  }
  ReleaseSeatDevices(&connection);
  DisconnectCompositor(&connection);
  if (room.Width <= 0 || room.Height <= 0) return false;
  if (clientDrawsFrame) {
    room.Width = std::max(room.Width - FrameWidthAllowance, 0);
    room.Height = std::max(room.Height - FrameHeightAllowance, 0);
  }
  *clientWidth = room.Width;
  *clientHeight = room.Height;
  return true;
}

// The compositor scales a window to its output itself: the program's pixels are its pixels.
int32_t DesktopScale() { return 1; }
