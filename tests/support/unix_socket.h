// Local sockets a test talks to. A server's socket file appears when it binds, a moment before
// it listens: a test that waits for a server waits until a connection is taken, not for the file.
#pragma once

#include <string>

// A connected socket to the local socket at `path`, or -1 when nobody takes the connection.
int ConnectUnix(const std::string& path);

// Whether a server listens at `path` now: a connection is made and closed again.
bool AcceptsConnections(const std::string& path);
