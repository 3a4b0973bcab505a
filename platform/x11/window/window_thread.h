// The runtime's own thread: it makes the window, then handles the window's events and the
// program's requests (a new caption, the stop) until it is told to stop.
#pragma once

#include <cstdint>
#include <future>
#include <string>

struct _XDisplay;

struct OpenRequest {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Caption;
};

struct OpenOutcome {
  bool Opened = false;
  std::string Failure;      // one line, when not opened
  std::string DisplayName;  // as XDisplayString gives it for the thread's connection
  unsigned long Window = 0;
  _XDisplay* DrawingDisplay = nullptr;  // the GDI stand-in's connection, now the caller's
};

// The thread's body. Fulfils `outcome` once the window is open (or could not be made); an open
// window is destroyed and its connection closed before the function returns.
void RunWindowThread(const OpenRequest& request, std::promise<OpenOutcome> outcome);

// Wakes the thread so that it picks up the requests in SharedRuntime().
void WakeWindowThread();
