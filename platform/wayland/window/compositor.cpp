/*
 * Opens the compositor connection, collects the globals it announces and takes everything down
 * again. ConnectCompositor installs the registry listener and makes two round trips; during these
 * OnGlobal binds what it knows into connection->Globals, and the listeners of the bound objects
 * fill in the details. MissingGlobal then decides whether the result is enough for a window. A
 * failure after connecting goes through DisconnectCompositor, which copes with a partly filled
 * record. The connection record is the listeners' data, so it must stay at one address while
 * connected.
 */
#include "compositor.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// The versions asked for: configure_bounds came with xdg_wm_base 4, the output's done and scale
// with wl_output 2; the seat's 5 is what wl_pointer's frame grouping needs no more than.
constexpr uint32_t CompositorVersion = 4;
constexpr uint32_t WmBaseVersion = 4;
constexpr uint32_t SeatVersion = 5;
constexpr uint32_t OutputVersion = 2;

// A compositor may take a client that leaves pings unanswered for hung, so the default queue has
// to be dispatched regularly.
void OnPing(void* /*data*/, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener WmBaseListener = {OnPing};

void OnOutputGeometry(void* data, wl_output* /*output*/, int32_t /*x*/, int32_t /*y*/,
                      int32_t /*widthMm*/, int32_t /*heightMm*/, int32_t /*subpixel*/,
                      const char* /*make*/, const char* /*model*/, int32_t transform) {
  static_cast<OutputInfo*>(data)->Transform = transform;
}

void OnOutputMode(void* data, wl_output* /*output*/, uint32_t flags, int32_t width, int32_t height,
                  int32_t /*refresh*/) {
  // An output may list several modes; without this test a later one would overwrite the current
  // mode's size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* info = static_cast<OutputInfo*>(data);
  info->ModeWidth = width;
  info->ModeHeight = height;
}

// The values are stored as they arrive, so nothing is left to do here, but libwayland aborts on an
// event whose listener entry is null.
void OnOutputDone(void* /*data*/, wl_output* /*output*/) {}

void OnOutputScale(void* data, wl_output* /*output*/, int32_t factor) {
  // Keeps Scale at 1 or more.
  static_cast<OutputInfo*>(data)->Scale = factor > 0 ? factor : 1;
}

const wl_output_listener OutputListener = [] {
  wl_output_listener listener{};  // the later versions' events are never sent
  listener.geometry = OnOutputGeometry;
  listener.mode = OnOutputMode;
  listener.done = OnOutputDone;
  listener.scale = OnOutputScale;
  return listener;
}();

void OnSeatCapabilitiesEvent(void* data, wl_seat* /*seat*/, uint32_t capabilities) {
  OnSeatCapabilities(static_cast<WaylandConnection*>(data), capabilities);
}
void OnSeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}
const wl_seat_listener SeatListener = {OnSeatCapabilitiesEvent, OnSeatName};

// Binds at the lower of the two versions, since asking for more than is offered is a protocol
// error: with 4 wanted, an offer of 6 gives 4 and an offer of 3 gives 3. The cast is unchecked, so
// Proxy must be the type that the interface describes.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
            uint32_t wanted) {
  return static_cast<Proxy*>(
      wl_registry_bind(registry, name, interface, offered < wanted ? offered : wanted));
}

// An output below version 2 is left out, as it would never report a scale. Each record is
// allocated on its own because its listener keeps the address, which growth of the vector must not
// change.
void BindOutput(WaylandConnection* connection, uint32_t name, uint32_t version) {
  if (version < OutputVersion) return;
  auto* info = new OutputInfo;
  info->Name = name;
  info->Output =
      Bind<wl_output>(connection->Registry, name, &wl_output_interface, version, OutputVersion);
  wl_output_add_listener(info->Output, &OutputListener, info);
  connection->Globals.Outputs.push_back(info);
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* connection = static_cast<WaylandConnection*>(data);
  WaylandGlobals& globals = connection->Globals;
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    globals.Compositor =
        Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, CompositorVersion);
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    globals.Shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    globals.WmBase =
        Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, WmBaseVersion);
    // The version really bound, by the same rule as in Bind.
    globals.WmBaseVersion = version < WmBaseVersion ? version : WmBaseVersion;
    xdg_wm_base_add_listener(globals.WmBase, &WmBaseListener, nullptr);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.Seat == nullptr) {
    // The first seat announced is the one used; later ones are passed over.
    globals.Seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, SeatVersion);
    wl_seat_add_listener(globals.Seat, &SeatListener, connection);
  } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
    globals.DecorationManager = Bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    BindOutput(connection, name, version);
  }
}

// Looks among the outputs alone; the removal of another kind of global changes nothing in the
// record. The return straight after the erase matters, as the iterator is no longer valid.
void OnGlobalRemove(void* data, wl_registry* /*registry*/, uint32_t name) {
  std::vector<OutputInfo*>& outputs = static_cast<WaylandConnection*>(data)->Globals.Outputs;
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if ((*it)->Name != name) continue;
    wl_output_destroy((*it)->Output);
    delete *it;
    outputs.erase(it);
    return;
  }
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

// libwayland writes its own complaints to stderr; the program's one line says what failed, so
// the last complaint is kept for that line instead.
std::mutex LibraryLogLock;
// Guarded by LibraryLogLock, because libwayland calls its log handler on whichever thread ran into
// the trouble.
std::string LastLibraryComplaint;

// Keeps at most 255 characters and drops the prefix, final full stops and newlines, so that the
// text fits inside a longer line: "error: no such socket." becomes "no such socket". A newer
// complaint replaces the older.
void KeepLibraryComplaint(const char* format, va_list arguments) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '.')) line.pop_back();
  if (line.rfind("error: ", 0) == 0) line.erase(0, 7);
  std::lock_guard<std::mutex> lock(LibraryLogLock);
  LastLibraryComplaint = line;
}

// Empties the store as it reads, so a complaint is reported once.
std::string TakeLibraryComplaint() {
  std::lock_guard<std::mutex> lock(LibraryLogLock);
  return std::exchange(LastLibraryComplaint, {});
}

// Serves the failure texts only; the connection itself is made with a null name, which libwayland
// resolves on its own.
std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// What a window needs of the compositor, named by the first global that is missing.
std::string MissingGlobal(const WaylandGlobals& globals) {
  if (globals.Compositor == nullptr) return "wl_compositor";
  if (globals.Shm == nullptr) return "wl_shm";
  if (globals.WmBase == nullptr) return "xdg_wm_base (xdg-shell)";
  return {};
}

}  // namespace

// The failure text must be empty on entry, since success is judged by its still being empty at the
// end.
bool ConnectCompositor(WaylandConnection* connection, std::string* failure) {
  wl_log_set_handler_client(KeepLibraryComplaint);
  // Drops a complaint left from before, which would otherwise be blamed on this attempt.
  TakeLibraryComplaint();
  connection->Display = wl_display_connect(nullptr);
  if (connection->Display == nullptr) {
    // Saved first, because the calls that build the text may change errno.
    int cause = errno;
    std::string complaint = TakeLibraryComplaint();
    *failure = "cannot connect to the Wayland compositor \"" + DisplayName() + "\"";
    if (!complaint.empty()) {
      *failure += ": " + complaint;
    } else if (cause != 0) {
      *failure += std::string(": ") + std::strerror(cause);
    }
    return false;
  }
  connection->Registry = wl_display_get_registry(connection->Display);
  wl_registry_add_listener(connection->Registry, &RegistryListener, connection);
  // The globals, then what the bound ones (outputs, the seat) say of themselves.
  bool answered = true;
  // The binds are sent while the first round's events are handled, so their answers are certain to
  // be in only after the second. With one round an output could still have a mode of 0 x 0.
  for (int round = 0; round < 2 && answered; ++round) {
    answered = wl_display_roundtrip(connection->Display) >= 0;
  }
  std::string missing = MissingGlobal(connection->Globals);
  // Tested before the missing globals, since a lost connection can leave them null as well and is
  // then the real cause.
  if (!answered) {
    *failure = "the Wayland compositor \"" + DisplayName() + "\" closed the connection";
  } else if (!missing.empty()) {
    *failure = "the Wayland compositor \"" + DisplayName() + "\" offers no " + missing;
  }
  if (failure->empty()) return true;
  DisconnectCompositor(connection);
  return false;
}

// The null checks and resets allow a call on a half-made connection, or a second call. Outputs are
// deleted here because the record owns them through plain pointers.
void DisconnectCompositor(WaylandConnection* connection) {
  WaylandGlobals& globals = connection->Globals;
  for (OutputInfo* info : globals.Outputs) {
    wl_output_destroy(info->Output);
    delete info;
  }
  globals.Outputs.clear();
  if (globals.DecorationManager != nullptr) {
    zxdg_decoration_manager_v1_destroy(globals.DecorationManager);
  }
  if (globals.Seat != nullptr) wl_seat_destroy(globals.Seat);
  if (globals.WmBase != nullptr) xdg_wm_base_destroy(globals.WmBase);
  if (globals.Shm != nullptr) wl_shm_destroy(globals.Shm);
  if (globals.Compositor != nullptr) wl_compositor_destroy(globals.Compositor);
  globals = {};
  if (connection->Registry != nullptr) wl_registry_destroy(connection->Registry);
  connection->Registry = nullptr;
  // Comes last, as the destroy calls above still need the connection.
  if (connection->Display != nullptr) wl_display_disconnect(connection->Display);
  connection->Display = nullptr;
}
