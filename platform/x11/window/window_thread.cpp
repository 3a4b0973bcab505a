// The runtime's own thread over Xlib: it makes the window, then handles the window's events and
// the program's requests (a new caption, the stop), which a byte in a pipe wakes it for, until it
// is told to stop.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

#include "caption_text.h"
#include "native_window.h"
#include "runtime_shared.h"
#include "window_backend.h"
#include "window_create.h"
#include "window_events.h"
#include "x11_errors.h"

namespace {

// The pipe the program's thread wakes the runtime's thread with: opened before the thread
// starts, closed once it has ended.
struct WakePipe {
  int ReadFd = -1;   // the runtime's thread polls this beside the X connection
  int WriteFd = -1;  // the program's thread writes a byte here after a request
};

WakePipe& Wake() {
  static WakePipe pipe;
  return pipe;
}

// What the window handle points to while the window is open. Never destroyed: the GDI stand-in
// may still hold the handle while the process ends.
HWND__& NativeWindow() {
  static HWND__* window = new HWND__;
  return *window;
}

struct Requests {
  bool Stop = false;
  bool HasCaption = false;
  std::string Caption;
};

Requests TakeRequests() {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  Requests requests{shared.StopRequested, shared.CaptionPending, std::move(shared.PendingCaption)};
  shared.CaptionPending = false;
  shared.PendingCaption.clear();
  return requests;
}

// A window that another client has just destroyed refuses the caption; its DestroyNotify, next
// in the queue, says so in the one failure line, and the refusal adds no warning of its own.
void SetCaptionTrapped(WindowConnection* connection, const std::string& caption) {
  if (connection->Client == None) return;
  BeginXErrorTrap(connection->XDisplay);
  SetWindowCaption(connection, caption);
  EndXErrorTrap(connection->XDisplay);
}

void DrainWakePipe(int fd) {
  std::array<char, 64> bytes;
  while (read(fd, bytes.data(), bytes.size()) > 0) {
  }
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
    Requests requests = TakeRequests();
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
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::string("cannot make the window thread's wake-up pipe: ") + std::strerror(errno);
  }
  Wake().ReadFd = fds[0];
  Wake().WriteFd = fds[1];
  return {};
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
  int wakeFd = Wake().ReadFd;
  outcome.set_value(std::move(result));
  if (connection.XDisplay == nullptr) return;
  RunEventLoop(&connection, wakeFd);
  DestroyGraphicsWindow(&connection);
}

void WakeWindowThread(HWND /*window*/) {
  int fd = Wake().WriteFd;
  if (fd < 0) return;
  char byte = 1;
  // A full pipe already holds a wake-up the thread has yet to read.
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

// The thread looks for StopRequested whenever it wakes.
void PostStopRequest(HWND window) { WakeWindowThread(window); }

void ReleaseWindowThread() {
  WakePipe& wake = Wake();
  if (wake.ReadFd >= 0) close(wake.ReadFd);
  if (wake.WriteFd >= 0) close(wake.WriteFd);
  wake.ReadFd = wake.WriteFd = -1;
  HWND__& native = NativeWindow();
  if (native.DrawingDisplay != nullptr) {
    CloseDrawingConnection(native.DrawingDisplay);
    native.DrawingDisplay = nullptr;
  }
}
