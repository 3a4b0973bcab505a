// Why the X server refused a connection. libxcb writes the server's reason straight to
// descriptor 2 and gives the caller nothing; while a connection is being opened that
// descriptor is lent to a pipe, so that the reason comes back to the caller instead.
#pragma once

#include <string>

struct RefusalCapture {
  int SavedStderr = -1;  // descriptor 2 as it was
  int ReadFd = -1;       // the pipe's end that holds what was written meanwhile
};

// Points descriptor 2 at a fresh pipe. False (and nothing changed) when that cannot be done.
bool BeginRefusalCapture(RefusalCapture* capture);
// Puts descriptor 2 back and returns what was written to it meanwhile, on one line with its
// spaces trimmed. When `keep` is false the text is written on to stderr instead, so that
// nothing another part of the process wrote in that moment is lost.
std::string EndRefusalCapture(RefusalCapture* capture, bool keep);
