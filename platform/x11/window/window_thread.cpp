// The runtime's own thread over Xlib: it makes the window, then handles the window's events and
// the program's requests (a new caption, the stop), which a byte in a pipe wakes it for, until it
// is told to stop.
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
#include "window_events.h"
#include "x11_errors.h"

namespace {

// What the window handle points to while the window is open. Never destroyed: the GDI stand-in
// may still hold the handle while the process ends.
HWND__& NativeWindow() {
  static HWND__* window = new HWND__;
  return *window;
}

// A window that another client has just destroyed refuses the caption; its DestroyNotify, next
// in the queue, says so in the one failure line, and the refusal adds no warning of its own.
void SetCaptionTrapped(WindowConnection* connection, const std::string& caption) {
  if (connection->Client == None) return;
  BeginXErrorTrap(connection->XDisplay);
  SetWindowCaption(connection, caption);
  EndXErrorTrap(connection->XDisplay);
}

// Blocks until the server sends something or the program wakes us. Events Xlib has already
// read into its queue do not make the socket readable, so the caller drains them first.
void WaitForActivity(WindowConnection* connection, int wakeFd) {
  std::array<pollfd, 2> fds = {
      {{ConnectionNumber(connection->XDisplay), POLLIN, 0}, {wakeFd, POLLIN, 0}}};
  if (poll(fds.data(), fds.size(), -1) < 0) return;  // EINTR: look again
  if (fds[1].revents != 0) DrainWakePipe(wakeFd);
  // A dead connection may report only a hang-up; a round trip makes Xlib notice it and call
  // the lost-connection handler, which ends the process.
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) XSync(connection->XDisplay, False);
}

void RunEventLoop(WindowConnection* connection, int wakeFd) {
  while (true) {
    RuntimeRequests requests = TakeRuntimeRequests();
    if (requests.Stop) return;
    if (requests.HasCaption) SetCaptionTrapped(connection, requests.Caption);
    DrainWindowEvents(connection);  // also sends what the requests queued
    WaitForActivity(connection, wakeFd);
  }
}

}  // namespace

std::vector<std::string> CarriedWindowSystems() { return {"x11"}; }

std::string PrepareWindowThread() {
  // Before any other Xlib call of the process: the GDI stand-in's connection lives on the
  // program's thread beside ours.
  XInitThreads();
  return OpenWakePipe();
}

void RunWindowThread(int32_t width, int32_t height, int32_t scale,
                     std::promise<OpenOutcome> outcome) {
  WindowConnection connection;
  OpenOutcome result;
  const std::string caption = NameWithoutFolderOrExtension(program_invocation_short_name);
  // The window is made in device pixels; the GDI stand-in scales the program's pixels up.
  if (CreateGraphicsWindow(&connection, width * scale, height * scale, caption, &result.Failure)) {
    HWND__& native = NativeWindow();
    native.Scale = scale;
    native.DisplayName = DisplayString(connection.XDisplay);
    native.Window = connection.Client;
    native.DrawingDisplay = connection.DrawingDisplay;
    connection.DrawingDisplay = nullptr;
    result.Window = &native;
  }
  int wakeFd = WakePipeReadEnd();
  outcome.set_value(std::move(result));
  if (connection.XDisplay == nullptr) return;
  RunEventLoop(&connection, wakeFd);
  DestroyGraphicsWindow(&connection);
}

void WakeWindowThread(HWND /*window*/) { SendWake(); }

// The thread looks for StopRequested whenever it wakes.
void PostStopRequest(HWND window) { WakeWindowThread(window); }

void ReleaseWindowThread() {
  CloseWakePipe();
  HWND__& native = NativeWindow();
  if (native.DrawingDisplay != nullptr) {
    CloseDrawingConnection(native.DrawingDisplay);
    native.DrawingDisplay = nullptr;
  }
}
