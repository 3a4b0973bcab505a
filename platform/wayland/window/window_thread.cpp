// The runtime's own thread over libwayland-client: it makes the window, then dispatches the
// compositor's events and the program's requests (a new caption, the stop), which a byte in a
// pipe wakes it for, until it is told to stop. The GDI stand-in shares the connection from the
// program's thread, reading its own queue; libwayland lets both threads read the socket.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

#include "caption_text.h"
#include "native_window.h"
#include "runtime_shared.h"
#include "wake_pipe.h"
#include "window_backend.h"
#include "window_create.h"

namespace {

// What the window handle points to while the window is open. Never destroyed: the GDI stand-in
// may still hold the handle while the process ends.
HWND__& NativeWindow() {
  static HWND__* window = new HWND__;
  return *window;
}

// Dispatches what has come in, then blocks until the compositor sends more or the program wakes
// us. False once the connection has failed.
bool DispatchOnce(wl_display* display, int wakeFd) {
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  // A full socket keeps the rest for later; poll says when it takes more.
  short wanted = POLLIN;
  if (wl_display_flush(display) < 0 && errno == EAGAIN) wanted |= POLLOUT;
  std::array<pollfd, 2> fds = {{{wl_display_get_fd(display), wanted, 0}, {wakeFd, POLLIN, 0}}};
  if (poll(fds.data(), fds.size(), -1) < 0) {  // EINTR: look again
    wl_display_cancel_read(display);
    return true;
  }
  if (fds[1].revents != 0) DrainWakePipe(wakeFd);
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

// The compositor went away (or ended our connection): nothing can reach the program any more,
// so it is asked to close, and its way out says why and fails (EndProgram).
void OnConnectionLost(wl_display* display) {
  int cause = wl_display_get_error(display);
  std::string line = "lost the connection to the Wayland compositor";
  if (cause != 0 && cause != EPROTO) line += std::string(": ") + std::strerror(cause);
  if (cause == EPROTO) line += ": it ended the connection for a protocol error";
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  shared.WindowLost = line;
  PushEvent(&shared.Events, {EventWindowClose, 0, 0, 0, 0});
}

void RunEventLoop(WaylandConnection* connection, int wakeFd) {
  bool lost = false;
  while (true) {
    RuntimeRequests requests = TakeRuntimeRequests();
    if (requests.Stop) return;
    if (lost) {
      // Only the stop request is left to wait for.
      pollfd fd{wakeFd, POLLIN, 0};
      if (poll(&fd, 1, -1) > 0) DrainWakePipe(wakeFd);
      continue;
    }
    if (requests.HasCaption) SetWindowTitle(connection, MakeCaptionTexts(requests.Caption).Utf8);
    if (!DispatchOnce(connection->Display, wakeFd)) {
      lost = true;
      OnConnectionLost(connection->Display);
    }
  }
}

}  // namespace

std::vector<std::string> CarriedWindowSystems() { return {"wayland"}; }

std::string PrepareWindowThread() { return OpenWakePipe(); }

// The compositor scales a window to its output itself (its buffer scale stays 1): the window
// keeps the program's size whatever the desktop's scale.
void RunWindowThread(int32_t width, int32_t height, int32_t /*scale*/,
                     std::promise<OpenOutcome> outcome) {
  WaylandConnection connection;
  OpenOutcome result;
  const std::string title =
      MakeCaptionTexts(NameWithoutFolderOrExtension(program_invocation_short_name)).Utf8;
  bool made = CreateGraphicsWindow(&connection, width, height, title, &result.Failure);
  if (made) {
    HWND__& native = NativeWindow();
    native = {connection.Display, connection.Surface, connection.Globals.Shm, width, height};
    result.Window = &native;
  }
  int wakeFd = WakePipeReadEnd();
  outcome.set_value(std::move(result));
  if (!made) return;
  RunEventLoop(&connection, wakeFd);
  DestroyGraphicsWindow(&connection);
  NativeWindow() = HWND__{};
}

void WakeWindowThread(HWND /*window*/) { SendWake(); }

// The thread looks for StopRequested whenever it wakes.
void PostStopRequest(HWND window) { WakeWindowThread(window); }

void ReleaseWindowThread() { CloseWakePipe(); }
