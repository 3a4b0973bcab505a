// A private X server for tests: a fresh Xvfb on a display number nobody uses, stopped again
// by the test. Nothing is left running when the test ends.
#pragma once

#include <sys/types.h>

#include <string>

struct XvfbOptions {
  int Width = 1280;
  int Height = 1024;
  int Depth = 24;
  bool MitShm = true;     // false: the server offers no MIT-SHM, as a remote display would not
  bool Render = true;     // false: the server offers no XRender
  std::string Authority;  // not empty: the server lets in only clients with a cookie of this file
  int MostClients = 0;    // not 0: the server's client limit (64 at least)
};

struct XvfbServer {
  int DisplayNumber = -1;
  pid_t Pid = -1;
  std::string Name;  // ":N", for DISPLAY and XOpenDisplay
};

// Starts Xvfb and waits until it accepts connections. False with *error set when it cannot.
bool StartXvfb(XvfbServer* server, std::string* error, const XvfbOptions& options = {});
// Stops the server and waits for it; safe on a server that never started.
void StopXvfb(XvfbServer* server);
