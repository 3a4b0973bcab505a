// What the program reads of the runtime's record (the pointer, the events, the keys, whether
// the window is shown), the same for every front end: a window thread's or a page's events
// fill the record, and these take from it under its lock.
#include "runtime_shared.h"
#include "window/graphics_window.h"

void QueryMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  MouseReading reading;
  if (GetNativeWindowHandle() != nullptr) {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    reading = ReadMouse(shared.Pointer);
  }
  if (x != nullptr) *x = reading.X;
  if (y != nullptr) *y = reading.Y;
  if (wheel != nullptr) *wheel = reading.Wheel;
  if (buttons != nullptr) *buttons = reading.Buttons;
  if (clip != nullptr) *clip = reading.Clip;
}

int32_t PollWindowEvent(WindowEvent* event) {
  if (event == nullptr) return 0;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  return PopEvent(&shared.Events, event) ? 1 : 0;
}

bool GraphicsWindowShown() {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  return !shared.Hidden;
}

std::string ReadKey() {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  return PopKey(&shared.Keys);
}
