// The graphics-window runtime's operations, called on the program's thread. Everything that
// touches the window's messages happens on the runtime's own thread (window_thread.cpp); this
// side validates, posts requests to the window and reads what that thread has recorded.
#include "window/graphics_window.h"

#include <cstdlib>
#include <future>
#include <system_error>
#include <thread>

#include "open_arguments.h"
#include "runtime_state.h"
#include "wide_text.h"
#include "window_thread.h"

namespace {

// The program's side of the runtime; the program calls it from one thread.
struct RuntimeControl {
  std::string Driver = "GDI";
  std::string LastFailure;
  HWND Window = nullptr;
  std::thread* WindowThread = nullptr;
};

RuntimeControl& Control() {
  static RuntimeControl* control = new RuntimeControl;
  return *control;
}

// A new window starts with empty queues, no focus and no wheel steps.
void ResetSharedState(int32_t width, int32_t height) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  shared.Events = EventQueue{};
  shared.Keys = KeyBuffer{};
  shared.Pointer = PointerState{};
  shared.Pointer.ClientWidth = width;
  shared.Pointer.ClientHeight = height;
  shared.PendingCaption.clear();
  shared.CaptionPending = false;
}

// Starts the runtime's thread and waits until it has the window shown or has given up.
OpenOutcome StartWindowThread(int32_t width, int32_t height) {
  std::promise<OpenOutcome> promise;
  std::future<OpenOutcome> outcome = promise.get_future();
  OpenRequest request{width, height, ExecutableName()};
  try {
    Control().WindowThread =
        new std::thread(RunWindowThread, std::move(request), std::move(promise));
  } catch (const std::system_error& error) {
    return {nullptr, std::string("cannot start the window thread: ") + error.what()};
  }
  return outcome.get();
}

void JoinWindowThread() {
  RuntimeControl& control = Control();
  if (control.WindowThread == nullptr) return;
  control.WindowThread->join();
  delete control.WindowThread;
  control.WindowThread = nullptr;
}

}  // namespace

RuntimeShared& SharedRuntime() {
  static RuntimeShared* shared = new RuntimeShared;
  return *shared;
}

void SelectDriver(const std::string& name) { Control().Driver = name; }

void OpenGraphicsWindow(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t /*pages*/,
                        int32_t /*flags*/, int32_t /*refreshRate*/) {
  RuntimeControl& control = Control();
  control.LastFailure = control.Window != nullptr
                            ? "a graphics window is already open"
                            : OpenArgumentsProblem(control.Driver, width, height, bitsPerPixel);
  if (!control.LastFailure.empty()) return;
  ResetSharedState(width, height);
  OpenOutcome outcome = StartWindowThread(width, height);
  if (outcome.Window == nullptr) {
    JoinWindowThread();
    control.LastFailure = outcome.Failure;
    return;
  }
  control.Window = outcome.Window;
}

std::string GraphicsWindowFailure() { return Control().LastFailure; }

void SetCaption(const std::string& text) {
  HWND window = Control().Window;
  if (window == nullptr) return;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    shared.PendingCaption = CaptionFromUtf8(text);
    shared.CaptionPending = true;
  }
  PostMessageW(window, CaptionRequest, 0, 0);
}

HWND GetNativeWindowHandle() { return Control().Window; }

void QueryMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  MouseReading reading;
  if (Control().Window != nullptr) {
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

std::string ReadKey() {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  return PopKey(&shared.Keys);
}

void EndProgram(int32_t status) {
  RuntimeControl& control = Control();
  if (control.Window != nullptr) {
    PostMessageW(control.Window, StopRequest, 0, 0);
    JoinWindowThread();
    control.Window = nullptr;
  }
  std::exit(status);
}
