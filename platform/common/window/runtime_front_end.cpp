// The graphics-window runtime's operations, called on the program's thread. Everything that
// touches the window happens on the runtime's own thread (the backend's RunWindowThread); this
// side validates and hands requests over through SharedRuntime() and the backend's wake-up;
// runtime_reads.cpp reads what that thread has recorded.
#include <cstdlib>
#include <future>
#include <system_error>
#include <thread>

#include "open_arguments.h"
#include "runtime_shared.h"
#include "window/graphics_window.h"
#include "window_backend.h"
#include "window_runtime_control.h"

namespace {

// The program's side of the runtime; the program calls it from one thread.
struct RuntimeControl {
  std::string Driver = "GDI";
  std::string WindowSystem;  // as SelectWindowSystem named it
  std::string LastFailure;
  HWND Window = nullptr;         // null while no window is open
  int32_t RequestedScale = 0;    // SetWindowScale's; 0: the desktop's
  int32_t DesktopScaleSeen = 0;  // as the desktop gave it, once asked
  std::thread* WindowThread = nullptr;
};

RuntimeControl& Control() {
  static RuntimeControl* control = new RuntimeControl;
  return *control;
}

// Why a window with these arguments cannot be opened, empty when it can.
std::string CheckOpenArguments(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (Control().Window != nullptr) return "a graphics window is already open";
  return OpenArgumentsProblem(Control().Driver, width, height, bitsPerPixel);
}

// Starts the runtime's thread and waits until it has the window open or has given up.
OpenOutcome StartWindowThread(int32_t width, int32_t height, int32_t scale) {
  std::promise<OpenOutcome> promise;
  std::future<OpenOutcome> outcome = promise.get_future();
  try {
    Control().WindowThread =
        new std::thread(RunWindowThread, width, height, scale, std::move(promise));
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

std::vector<std::string> WindowSystemNames() { return CarriedWindowSystems(); }

void SelectWindowSystem(const std::string& name) { Control().WindowSystem = name; }

std::string RequestedWindowSystem() { return Control().WindowSystem; }

void SelectDriver(const std::string& name) { Control().Driver = name; }

void SetWindowScale(int32_t scale) { Control().RequestedScale = scale; }

bool WindowScaleRequested() { return Control().RequestedScale != 0; }

int32_t ChosenWindowScale() {
  RuntimeControl& control = Control();
  if (control.RequestedScale != 0) return control.RequestedScale;
  if (control.DesktopScaleSeen == 0) control.DesktopScaleSeen = DesktopScale();
  return control.DesktopScaleSeen;
}

void OpenGraphicsWindow(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t /*pages*/,
                        int32_t /*flags*/, int32_t /*refreshRate*/) {
  RuntimeControl& control = Control();
  control.LastFailure = CheckOpenArguments(width, height, bitsPerPixel);
  if (!control.LastFailure.empty()) return;
  control.LastFailure = PrepareWindowThread();
  if (!control.LastFailure.empty()) return;
  const int32_t scale = ChosenWindowScale();
  ResetSharedRuntime(width, height, scale, false);
  OpenOutcome outcome = StartWindowThread(width, height, scale);
  if (outcome.Window == nullptr) {
    JoinWindowThread();
    ReleaseWindowThread();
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
    shared.PendingCaption = text;
    shared.CaptionPending = true;
  }
  WakeWindowThread(window);
}

HWND GetNativeWindowHandle() { return Control().Window; }

void CloseGraphicsWindow() {
  RuntimeControl& control = Control();
  if (control.Window == nullptr) return;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    shared.StopRequested = true;
  }
  PostStopRequest(control.Window);
  JoinWindowThread();
  ReleaseWindowThread();
  control.Window = nullptr;
  ResetSharedRuntime(0, 0, 1, false);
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
