#include "window_thread.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "runtime_state.h"
#include "window_create.h"
#include "window_events.h"
#include "x11_errors.h"

namespace {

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

void RunWindowThread(const OpenRequest& request, std::promise<OpenOutcome> outcome) {
  WindowConnection connection;
  OpenOutcome result;
  result.Opened = CreateGraphicsWindow(&connection, request.Width, request.Height, request.Caption,
                                       &result.Failure);
  if (result.Opened) {
    result.DisplayName = DisplayString(connection.XDisplay);
    result.Window = connection.Client;
    result.DrawingDisplay = connection.DrawingDisplay;
    connection.DrawingDisplay = nullptr;
  }
  int wakeFd = SharedRuntime().WakeReadFd;
  outcome.set_value(std::move(result));
  if (connection.XDisplay == nullptr) return;
  RunEventLoop(&connection, wakeFd);
  DestroyGraphicsWindow(&connection);
}

void WakeWindowThread() {
  int fd = SharedRuntime().WakeWriteFd;
  if (fd < 0) return;
  char byte = 1;
  // A full pipe already holds a wake-up the thread has yet to read.
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}
