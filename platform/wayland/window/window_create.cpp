#include "window_create.h"

#include <libdecor.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "compositor.h"
#include "pointer_cursor.h"
#include "runtime_shared.h"
#include "window_events.h"

namespace {

using Clock = std::chrono::steady_clock;

// The desktop entry's name, share/applications/vendrasil.desktop: compositors take the window's
// icon and name from the entry whose name the app id gives.
constexpr char AppId[] = "vendrasil";
// A compositor answers a new toplevel at once; one that does not is not a working one.
constexpr std::chrono::milliseconds ConfigureWait{10000};
// A compositor that never draws the window or never activates it (one whose output is off, say)
// must not keep the program from starting.
constexpr std::chrono::milliseconds ShowWait{2000};

// Dispatches the connection's events until `done` holds or the deadline passes; false when the
// connection fails.
bool DispatchUntil(wl_display* display, const std::function<bool()>& done,
                   std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  while (!done()) {
    if (wl_display_dispatch_pending(display) < 0) return false;
    if (done()) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (wl_display_prepare_read(display) != 0) continue;
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) > 0) {
      if (wl_display_read_events(display) < 0) return false;
    } else {
      wl_display_cancel_read(display);
    }
  }
  return wl_display_get_error(display) == 0;
}

bool IsActivated(const wl_array* states) {
  const auto* begin = static_cast<const uint32_t*>(states->data);
  for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (begin[i] == XDG_TOPLEVEL_STATE_ACTIVATED) return true;
  }
  return false;
}

// xdg-shell with the compositor's own frame.

void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<WaylandConnection*>(data)->Configured = true;
}
const xdg_surface_listener XdgSurfaceListener = {OnXdgSurfaceConfigure};

// The size asked for is ignored: the minimum and maximum size are the window's own, and a
// compositor that tiles the window anyway gets the fixed client area in its tile.
void OnToplevelConfigure(void* data, xdg_toplevel* /*toplevel*/, int32_t /*width*/,
                         int32_t /*height*/, wl_array* states) {
  NoteActivation(static_cast<WaylandConnection*>(data), IsActivated(states));
}

// The close button leaves the window open: the program decides what a close request means.
void OnToplevelClose(void* /*data*/, xdg_toplevel* /*toplevel*/) { QueueCloseRequest(); }

void OnToplevelBounds(void* /*data*/, xdg_toplevel* /*toplevel*/, int32_t /*width*/,
                      int32_t /*height*/) {}

const xdg_toplevel_listener ToplevelListener = [] {
  xdg_toplevel_listener listener{};  // the later versions' events are never sent
  listener.configure = OnToplevelConfigure;
  listener.close = OnToplevelClose;
  listener.configure_bounds = OnToplevelBounds;
  return listener;
}();

void MakeXdgToplevel(WaylandConnection* connection, const std::string& title) {
  connection->XdgSurface =
      xdg_wm_base_get_xdg_surface(connection->Globals.WmBase, connection->Surface);
  xdg_surface_add_listener(connection->XdgSurface, &XdgSurfaceListener, connection);
  connection->Toplevel = xdg_surface_get_toplevel(connection->XdgSurface);
  xdg_toplevel_add_listener(connection->Toplevel, &ToplevelListener, connection);
  xdg_toplevel_set_title(connection->Toplevel, title.c_str());
  xdg_toplevel_set_app_id(connection->Toplevel, AppId);
  xdg_toplevel_set_min_size(connection->Toplevel, connection->Width, connection->Height);
  xdg_toplevel_set_max_size(connection->Toplevel, connection->Width, connection->Height);
  connection->Decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(
      connection->Globals.DecorationManager, connection->Toplevel);
  zxdg_toplevel_decoration_v1_set_mode(connection->Decoration,
                                       ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  // The first commit carries no buffer: it asks for the first configure.
  wl_surface_commit(connection->Surface);
}

// libdecor's frame, for a compositor that draws none (GNOME's).

// libdecor 0.1 gives its error callback no data of ours; one window is decorated at a time.
WaylandConnection* DecoratedConnection = nullptr;

void OnDecorError(libdecor* /*decor*/, libdecor_error /*error*/, const char* message) {
  if (DecoratedConnection != nullptr) DecoratedConnection->DecorFailure = message;
}

libdecor_interface DecorInterface = [] {
  libdecor_interface listener{};  // its reserved entries stay null
  listener.error = OnDecorError;
  return listener;
}();

void OnFrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  auto* connection = static_cast<WaylandConnection*>(data);
  libdecor_state* state = libdecor_state_new(connection->Width, connection->Height);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  libdecor_window_state windowState = LIBDECOR_WINDOW_STATE_NONE;
  if (libdecor_configuration_get_window_state(configuration, &windowState)) {
    NoteActivation(connection, (windowState & LIBDECOR_WINDOW_STATE_ACTIVE) != 0);
  }
  connection->Configured = true;
}

void OnFrameClose(libdecor_frame* /*frame*/, void* /*data*/) { QueueCloseRequest(); }

// The frame's parts are synchronised subsurfaces: they show with the client area's next commit.
void OnFrameCommit(libdecor_frame* /*frame*/, void* data) {
  wl_surface_commit(static_cast<WaylandConnection*>(data)->Surface);
}

void OnFrameDismissPopup(libdecor_frame* /*frame*/, const char* /*seat*/, void* /*data*/) {}

libdecor_frame_interface FrameInterface = [] {
  libdecor_frame_interface listener{};  // its reserved entries stay null
  listener.configure = OnFrameConfigure;
  listener.close = OnFrameClose;
  listener.commit = OnFrameCommit;
  listener.dismiss_popup = OnFrameDismissPopup;
  return listener;
}();

bool MakeDecoratedFrame(WaylandConnection* connection, const std::string& title,
                        std::string* failure) {
  DecoratedConnection = connection;
  connection->Decor = libdecor_new(connection->Display, &DecorInterface);
  if (connection->Decor == nullptr) {
    *failure = "libdecor cannot decorate windows on this compositor";
    return false;
  }
  connection->Frame =
      libdecor_decorate(connection->Decor, connection->Surface, &FrameInterface, connection);
  if (connection->Frame == nullptr) {
    *failure = "libdecor cannot decorate the window";
    return false;
  }
  libdecor_frame_set_title(connection->Frame, title.c_str());
  libdecor_frame_set_app_id(connection->Frame, AppId);
  libdecor_frame_set_min_content_size(connection->Frame, connection->Width, connection->Height);
  libdecor_frame_set_max_content_size(connection->Frame, connection->Width, connection->Height);
  libdecor_frame_unset_capabilities(
      connection->Frame,
      static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
  libdecor_frame_map(connection->Frame);
  return true;
}

// The runtime's own content is black, shown from the first configure until the program's first
// frame covers it.
bool MakeBlackBuffer(WaylandConnection* connection, std::string* failure) {
  const int32_t stride = connection->Width * 4;
  const size_t bytes = static_cast<size_t>(stride) * connection->Height;
  if (!MakeShmFile(bytes, &connection->BlackPixels, failure)) return false;
  wl_shm_pool* pool = wl_shm_create_pool(connection->Globals.Shm, connection->BlackPixels.Fd,
                                         static_cast<int32_t>(bytes));
  connection->BlackBuffer = wl_shm_pool_create_buffer(
      pool, 0, connection->Width, connection->Height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  return true;
}

void OnShown(void* data, wl_callback* callback, uint32_t /*time*/) {
  static_cast<WaylandConnection*>(data)->Shown = true;
  wl_callback_destroy(callback);
}
const wl_callback_listener ShownListener = {OnShown};

// Puts the black content up and waits, a little, until the compositor has drawn it and
// activated the window, as the program expects of a window that is open.
bool ShowWindow(WaylandConnection* connection, std::string* failure) {
  if (!MakeBlackBuffer(connection, failure)) return false;
  wl_surface_attach(connection->Surface, connection->BlackBuffer, 0, 0);
  wl_surface_damage_buffer(connection->Surface, 0, 0, connection->Width, connection->Height);
  wl_callback_add_listener(wl_surface_frame(connection->Surface), &ShownListener, connection);
  wl_surface_commit(connection->Surface);
  if (!DispatchUntil(
          connection->Display, [connection] { return connection->Shown && connection->Activated; },
          ShowWait)) {
    *failure = "the Wayland compositor closed the connection while showing the window";
    return false;
  }
  return true;
}

bool MakeWindow(WaylandConnection* connection, const std::string& title, std::string* failure) {
  connection->Surface = wl_compositor_create_surface(connection->Globals.Compositor);
  LoadPointerCursor(connection);
  if (connection->Globals.DecorationManager != nullptr) {
    MakeXdgToplevel(connection, title);
  } else if (!MakeDecoratedFrame(connection, title, failure)) {
    return false;
  }
  bool answered = DispatchUntil(
      connection->Display, [connection] { return connection->Configured; }, ConfigureWait);
  if (!connection->Configured) {
    *failure = answered ? "the Wayland compositor did not configure the window"
                        : "the Wayland compositor refused the window";
    if (!connection->DecorFailure.empty())
      *failure += " (libdecor: " + connection->DecorFailure + ")";
    return false;
  }
  return ShowWindow(connection, failure);
}

}  // namespace

bool CreateGraphicsWindow(WaylandConnection* connection, int32_t width, int32_t height,
                          const std::string& title, std::string* failure) {
  connection->Width = width;
  connection->Height = height;
  if (!ConnectCompositor(connection, failure)) return false;
  if (MakeWindow(connection, title, failure)) return true;
  DestroyGraphicsWindow(connection);
  return false;
}

void SetWindowTitle(WaylandConnection* connection, const std::string& title) {
  if (connection->Frame != nullptr) {
    libdecor_frame_set_title(connection->Frame, title.c_str());
  } else if (connection->Toplevel != nullptr) {
    xdg_toplevel_set_title(connection->Toplevel, title.c_str());
  }
}

void DestroyGraphicsWindow(WaylandConnection* connection) {
  if (connection->Display == nullptr) return;
  ReleaseSeatDevices(connection);
  ReleasePointerCursor(connection);
  if (connection->Frame != nullptr) libdecor_frame_unref(connection->Frame);
  if (connection->Decor != nullptr) libdecor_unref(connection->Decor);
  if (DecoratedConnection == connection) DecoratedConnection = nullptr;
  if (connection->Decoration != nullptr)
    zxdg_toplevel_decoration_v1_destroy(connection->Decoration);
  if (connection->Toplevel != nullptr) xdg_toplevel_destroy(connection->Toplevel);
  if (connection->XdgSurface != nullptr) xdg_surface_destroy(connection->XdgSurface);
  if (connection->Surface != nullptr) wl_surface_destroy(connection->Surface);
  if (connection->BlackBuffer != nullptr) wl_buffer_destroy(connection->BlackBuffer);
  ReleaseShmFile(&connection->BlackPixels);
  connection->Frame = nullptr;
  connection->Decor = nullptr;
  connection->Decoration = nullptr;
  connection->Toplevel = nullptr;
  connection->XdgSurface = nullptr;
  connection->Surface = nullptr;
  connection->BlackBuffer = nullptr;
  wl_display_flush(connection->Display);
  DisconnectCompositor(connection);
}
