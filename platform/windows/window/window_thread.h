// The runtime's own thread: it makes the window, then handles the window's messages and the
// program's requests until it is told to stop.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "platform_types.h"

struct OpenRequest {
  int32_t Width = 0;
  int32_t Height = 0;
  std::wstring Caption;
};

struct OpenOutcome {
  HWND Window = nullptr;  // null when the window could not be made
  std::string Failure;    // one line, when it could not
};

// The outer rectangle, relative to the client area's top-left corner, for a client area of
// exactly width x height in the window's style.
RECT FrameAround(int32_t width, int32_t height);

// The thread's body. Fulfils `outcome` once the window shows in the foreground (or after a
// short wait without it), or at once when the window cannot be made; returns once the window
// has been destroyed.
void RunWindowThread(const OpenRequest& request, std::promise<OpenOutcome> outcome);
