/*
 * Wakes a polling thread through a nonblocking pipe whose two descriptors live in one process-wide
 * record. OpenWakePipe fills the record, SendWake writes to it, and the woken thread empties the
 * pipe with DrainWakePipe so that its next poll can wait again.
 */
#include "wake_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

struct WakePipe {
  int ReadFd = -1;   // the window thread polls this beside its connection
  int WriteFd = -1;  // the program's thread writes a byte here after a request
};

WakePipe& Wake() {
  static WakePipe pipe;
  return pipe;
}

}  // namespace

std::string OpenWakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::string("cannot make the window thread's wake-up pipe: ") + std::strerror(errno);
  }
  Wake().ReadFd = fds[0];
  Wake().WriteFd = fds[1];
  return {};
}

int WakePipeReadEnd() { return Wake().ReadFd; }

void SendWake() {
  int fd = Wake().WriteFd;
  if (fd < 0) return;
  char byte = 1;
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

void DrainWakePipe(int fd) {
  std::array<char, 64> bytes;
  // Once the pipe is empty, the nonblocking read fails instead of waiting, which ends the loop.
  while (read(fd, bytes.data(), bytes.size()) > 0) {
  }
}

void CloseWakePipe() {
  WakePipe& wake = Wake();
  if (wake.ReadFd >= 0) close(wake.ReadFd);
  if (wake.WriteFd >= 0) close(wake.WriteFd);
  // Back at -1, a later SendWake does nothing and a second close is skipped.
  wake.ReadFd = wake.WriteFd = -1;
}
