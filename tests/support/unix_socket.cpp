/*
 * Connects to local stream sockets by path; the probe for a listening server is a full connection,
 * closed again at once.
 */
#include "tests/support/unix_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

int ConnectUnix(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  // The socket exists even when the connect failed, so it is closed here.
  if (fd >= 0) close(fd);
  return -1;
}

bool AcceptsConnections(const std::string& path) {
  const int fd = ConnectUnix(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}
