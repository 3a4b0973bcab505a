/*
 * Keeps the record through which the window thread and the program's thread communicate. Window
 * events are queued or noted in it, while captions and stop requests travel the other way and are
 * collected by TakeRuntimeRequests. Each function that touches its contents holds Lock throughout,
 * so a key and its event appear together.
 */
#include "runtime_shared.h"

#include <utility>

RuntimeShared& SharedRuntime() {
  static RuntimeShared* shared = new RuntimeShared;
  return *shared;
}

void QueueKeyPress(const KeyText& key, bool repeated) {
  if (key.Text.empty()) return;
  // The third value tells a character from an extended key, whose codes overlap: 71 is both "G"
  // and Home.
  WindowEvent event{EventKeyDown, KeyEventCode(key), key.IsCharacter ? 1 : 0, 0, 0};
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  if (repeated) {
    PushRepeatedKey(&shared.Keys, key.Text);
    PushRepeatedEvent(&shared.Events, event);
  } else {
    PushKey(&shared.Keys, key.Text);
    PushEvent(&shared.Events, event);
  }
}

void QueueCloseRequest() {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  PushEvent(&shared.Events, {EventWindowClose, 0, 0, 0, 0});
  PushKey(&shared.Keys, CloseButtonKeyText);
}

void QueueFocusChange(bool hasFocus) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  // A first report matching the focus given to ResetSharedRuntime queues no event either.
  if (shared.Pointer.HasFocus == hasFocus) return;
  NoteFocus(&shared.Pointer, hasFocus);
  PushEvent(&shared.Events, {hasFocus ? EventFocusIn : EventFocusOut, 0, 0, 0, 0});
}

void NoteWindowShown(bool shown) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  shared.Hidden = !shown;
}

void ResetSharedRuntime(int32_t width, int32_t height, int32_t scale, bool hasFocus) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  // Members are reset one by one because the mutex makes the record unassignable.
  shared.Events = EventQueue{};
  shared.Keys = KeyBuffer{};
  shared.Pointer = PointerState{};
  shared.Pointer.ClientWidth = width;
  shared.Pointer.ClientHeight = height;
  shared.Pointer.Scale = scale;
  shared.Pointer.HasFocus = hasFocus;
  shared.PendingCaption.clear();
  shared.CaptionPending = false;
  shared.StopRequested = false;
  shared.Hidden = false;
  shared.WindowLost.clear();
}

RuntimeRequests TakeRuntimeRequests() {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  // The stop request is copied but not cleared: it stands until the next reset.
  RuntimeRequests requests{shared.StopRequested, shared.CaptionPending,
                           std::move(shared.PendingCaption)};
  shared.CaptionPending = false;
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  shared.PendingCaption.clear();
  return requests;
}
