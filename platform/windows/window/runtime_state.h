// What the program's thread and the window's thread share. RuntimeShared is written by the
// window's thread and read by the program's, always under its Lock.
#pragma once

#include <mutex>
#include <string>

#include "event_queue.h"
#include "platform_types.h"
#include "pointer_state.h"

struct RuntimeShared {
  std::mutex Lock;
  EventQueue Events;
  KeyBuffer Keys;
  PointerState Pointer;
  std::wstring PendingCaption;
  bool CaptionPending = false;
};

// The one runtime of the process; never destroyed, so that the window's thread finds it intact
// while the process ends.
RuntimeShared& SharedRuntime();

// What the program's thread posts to the window: a new caption waits in SharedRuntime(); the
// stop destroys the window and ends the window's thread.
inline constexpr UINT CaptionRequest = WM_APP + 1;
inline constexpr UINT StopRequest = WM_APP + 2;
