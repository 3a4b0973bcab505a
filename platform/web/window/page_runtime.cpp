// The graphics-window runtime's operations over the page. The page has one thread: its events
// run between frames, while PauseMs sleeps (ASYNCIFY), and go into the same queues and pointer
// state as a desktop window thread's (runtime_shared.h), so the queue rules are the desktop's.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "failure_record.h"
#include "open_arguments.h"
#include "page_calls.h"
#include "runtime_shared.h"
#include "window/graphics_window.h"

// The canvas is the one window; its handle names nothing else.
struct HWND__ {};

namespace {

HWND__ Canvas;

struct RuntimeControl {
  std::string Driver = "GDI";
  std::string LastFailure;
  HWND Window = nullptr;
};

RuntimeControl& Control() {
  static RuntimeControl* control = new RuntimeControl;
  return *control;
}

}  // namespace

void SelectDriver(const std::string& name) { Control().Driver = name; }

// The page is the one window system the program has in the browser: nothing to choose.
std::vector<std::string> WindowSystemNames() { return {"browser"}; }

void SelectWindowSystem(const std::string& /*name*/) {}

// The page's canvas is sized in CSS pixels, which the browser scales to the screen's itself.
void SetWindowScale(int32_t /*scale*/) {}

void OpenGraphicsWindow(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t /*pages*/,
                        int32_t /*flags*/, int32_t /*refreshRate*/) {
  RuntimeControl& control = Control();
  control.LastFailure = control.Window != nullptr
                            ? "a graphics window is already open"
                            : OpenArgumentsProblem(control.Driver, width, height, bitsPerPixel);
  if (!control.LastFailure.empty()) return;
  // The page it opens on is the one the user is looking at: it starts with the focus.
  ResetSharedRuntime(width, height, 1, true);
  if (!PageOpenCanvas(width, height)) {
    control.LastFailure = "there is no page to show the canvas on";
    return;
  }
  control.Window = &Canvas;
  PageSetCaption("vendrasil");
}

bool QueryWorkArea(int32_t* clientWidth, int32_t* clientHeight) {
  int32_t width = 0;
  int32_t height = 0;
  if (!PageRoom(&width, &height)) return false;
  *clientWidth = width;
  *clientHeight = height;
  return true;
}

std::string GraphicsWindowFailure() { return Control().LastFailure; }

void ShowFailureLine(const std::string& line) {
  // The console is stderr's place in a browser; the page shows the line to the user.
  if (WriteFailureLine(line)) PageShowFailure(line.c_str());
}

void SetCaption(const std::string& text) {
  if (Control().Window == nullptr) return;
  PageSetCaption(text.c_str());
}

HWND GetNativeWindowHandle() { return Control().Window; }

// The page's events are taken only here: the sleep hands the thread back to the browser.
void PauseMs(int32_t milliseconds) { emscripten_sleep(milliseconds > 0 ? milliseconds : 0); }

void EndProgram(int32_t status) {
  PageEnd(status);
  Control().Window = nullptr;
  std::fflush(stdout);
  std::fflush(stderr);
  // HACK: Emscripten 3.1.6 resumes a program after an EM_ASYNC_JS await (the picture's
  // decoding) outside its exit handler, so an exit right after one (a picture that cannot be
  // shown) would be an uncaught ExitStatus on the page. After a sleep the exit comes from a
  // timer's callback, which takes it as the end of the run.
  emscripten_sleep(0);
  // Ends the module's run and with it the frame loop; the page keeps the last frame.
  emscripten_force_exit(status);
  std::abort();
}
