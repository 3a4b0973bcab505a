#include "x11_fatal.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Called by Xlib on the thread whose request found the connection gone. Returning would let
// Xlib exit on its own terms; another thread may be inside Xlib, so end at once.
int OnLostConnection(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : "";
  std::fprintf(stderr, "%s: lost the connection to the X server %s\n",
               program_invocation_short_name, name);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

void InstallLostConnectionHandler() { XSetIOErrorHandler(OnLostConnection); }
