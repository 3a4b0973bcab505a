// The graphics-window runtime's operations, called on the program's thread. Everything that
// touches X happens on the runtime's own thread (window_thread.cpp); this side validates, hands
// requests over through SharedRuntime() and reads what that thread has recorded.
#include "window/graphics_window.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

#include "caption_text.h"
#include "native_window.h"
#include "open_arguments.h"
#include "runtime_state.h"
#include "window_runtime_control.h"
#include "x_connection.h"
#include "window_thread.h"

namespace {

// The program's side of the runtime; the program calls it from one thread.
struct RuntimeControl {
  std::string Driver = "GDI";
  std::string LastFailure;
  HWND__ NativeWindow;  // what GetNativeWindowHandle points to while the window is open
  std::thread* WindowThread = nullptr;
  bool WindowOpen = false;
};

// Never destroyed: the GDI stand-in may still hold the native handle while the process ends.
RuntimeControl& Control() {
  static RuntimeControl* control = new RuntimeControl;
  return *control;
}

// Why a window with these arguments cannot be opened, empty when it can.
std::string CheckOpenArguments(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (Control().WindowOpen) return "a graphics window is already open";
  return OpenArgumentsProblem(Control().Driver, width, height, bitsPerPixel);
}

bool OpenWakePipe(std::string* failure) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    *failure = std::string("cannot make the window thread's wake-up pipe: ") + std::strerror(errno);
    return false;
  }
  RuntimeShared& shared = SharedRuntime();
  shared.WakeReadFd = fds[0];
  shared.WakeWriteFd = fds[1];
  return true;
}

void CloseWakePipe() {
  RuntimeShared& shared = SharedRuntime();
  if (shared.WakeReadFd >= 0) close(shared.WakeReadFd);
  if (shared.WakeWriteFd >= 0) close(shared.WakeWriteFd);
  shared.WakeReadFd = shared.WakeWriteFd = -1;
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
  shared.StopRequested = false;
  shared.WindowLost.clear();
}

// Starts the runtime's thread and waits until it has the window open or has given up.
OpenOutcome StartWindowThread(int32_t width, int32_t height) {
  std::promise<OpenOutcome> promise;
  std::future<OpenOutcome> outcome = promise.get_future();
  OpenRequest request{width, height, NameWithoutFolderOrExtension(program_invocation_short_name)};
  try {
    Control().WindowThread =
        new std::thread(RunWindowThread, std::move(request), std::move(promise));
  } catch (const std::system_error& error) {
    return {false, std::string("cannot start the window thread: ") + error.what(), {}, 0};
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
  control.LastFailure = CheckOpenArguments(width, height, bitsPerPixel);
  if (!control.LastFailure.empty()) return;
  // Before any other Xlib call of the process: the GDI stand-in's connection lives on the
  // program's thread beside ours.
  XInitThreads();
  if (!OpenWakePipe(&control.LastFailure)) return;
  ResetSharedState(width, height);
  OpenOutcome outcome = StartWindowThread(width, height);
  if (!outcome.Opened) {
    JoinWindowThread();
    CloseWakePipe();
    control.LastFailure = outcome.Failure;
    return;
  }
  control.NativeWindow.DisplayName = outcome.DisplayName;
  control.NativeWindow.Window = outcome.Window;
  control.NativeWindow.DrawingDisplay = outcome.DrawingDisplay;
  control.WindowOpen = true;
}

std::string GraphicsWindowFailure() { return Control().LastFailure; }

void SetCaption(const std::string& text) {
  if (!Control().WindowOpen) return;
  RuntimeShared& shared = SharedRuntime();
  {
    std::lock_guard<std::mutex> lock(shared.Lock);
    shared.PendingCaption = text;
    shared.CaptionPending = true;
  }
  WakeWindowThread();
}

HWND GetNativeWindowHandle() { return Control().WindowOpen ? &Control().NativeWindow : nullptr; }

void QueryMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  MouseReading reading;
  if (Control().WindowOpen) {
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

void CloseGraphicsWindow() {
  RuntimeControl& control = Control();
  if (!control.WindowOpen) return;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    shared.StopRequested = true;
  }
  WakeWindowThread();
  JoinWindowThread();
  CloseWakePipe();
  if (control.NativeWindow.DrawingDisplay != nullptr) {
    CloseDrawingConnection(control.NativeWindow.DrawingDisplay);
    control.NativeWindow.DrawingDisplay = nullptr;
  }
  control.WindowOpen = false;
  ResetSharedState(0, 0);
}

void EndProgram(int32_t status) {
  std::string lost;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    lost = shared.WindowLost;
  }
  if (!lost.empty()) {
    ShowFailureLine("vendrasil: " + lost);
    status = 1;
  }
  CloseGraphicsWindow();
  std::exit(status);
}
