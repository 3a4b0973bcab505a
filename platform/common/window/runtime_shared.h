// What the program's thread and the runtime's own thread share. RuntimeShared is written by the
// runtime's thread and read by the program's, always under its Lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "event_queue.h"
#include "key_codes.h"
#include "pointer_state.h"

struct RuntimeShared {
  std::mutex Lock;
  EventQueue Events;
  KeyBuffer Keys;
  PointerState Pointer;
  std::string PendingCaption;  // UTF-8, as the program gave it
  bool CaptionPending = false;
  bool StopRequested = false;  // for a window thread that looks for it when woken
  bool Hidden = false;         // the window cannot be seen: minimised, unmapped, wholly covered
  // Why the window is gone while the program runs (another client destroyed it); the program's
  // way out then ends it with this line and status 1.
  std::string WindowLost;
};

// The one runtime of the process; never destroyed, so that a thread still running while the
// process ends finds it intact.
RuntimeShared& SharedRuntime();

// What the program's thread asked of the window thread since it last looked.
struct RuntimeRequests {
  bool Stop = false;
  bool HasCaption = false;
  std::string Caption;
};
// Takes the requests from the record: a caption is taken once.
RuntimeRequests TakeRuntimeRequests();

// Readies the record for a new window of the client size (in the program's pixels, each shown
// as scale x scale): empty queues, no wheel steps, no request; the focus as given.
void ResetSharedRuntime(int32_t width, int32_t height, int32_t scale, bool hasFocus);

// A key press with text: its key and its event. An auto-repeat takes no new slot when it is
// already the newest key (and event) waiting. Nothing for a key without text.
void QueueKeyPress(const KeyText& key, bool repeated);

// The close button: a close request and its key. The window stays open: the program decides
// what a close request means.
void QueueCloseRequest();

// The keyboard focus came or went: noted, and an event queued, unless nothing changed.
void QueueFocusChange(bool hasFocus);

// Whether the window can be seen now, for GraphicsWindowShown.
void NoteWindowShown(bool shown);
