/*
 * Opens a bare X window for a test, waits until the server has shown it, and reads its pixels
 * back. The test window keeps its own connection, which carries the creation, the wait for events
 * and the later reads. The native handle and the size are filled in only once the window is shown.
 */
#include "tests/support/test_window.h"

#include <X11/Xutil.h>

#include "tests/support/wait_until.h"

namespace {

// No window manager runs on the test server: the window is shown once it is mapped and exposed.
bool WaitUntilExposed(Display* display, Window window) {
  // Both flags live outside the condition, since the two events may arrive in different polls.
  bool mapped = false;
  bool exposed = false;
  return WaitUntil([&] {
    XEvent event;
    // This takes matching events off the queue without blocking. When it finds none it also
    // flushes the output buffer, which sends the map request on its way.
    while (XCheckWindowEvent(display, window, StructureNotifyMask | ExposureMask, &event)) {
      if (event.type == MapNotify) mapped = true;
      if (event.type == Expose) exposed = true;
    }
    return mapped && exposed;
  });
}

}  // namespace

bool OpenTestWindow(TestWindow* window, const std::string& displayName, int width, int height,
                    std::string* error, const XVisualInfo* visual) {
  window->XDisplay = XOpenDisplay(displayName.c_str());
  if (window->XDisplay == nullptr) {
    *error = "cannot open display " + displayName;
    return false;
  }
  Display* display = window->XDisplay;
  Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  // A window whose depth differs from its parent's must be given a border pixel, or the server
  // refuses it with BadMatch.
  attributes.border_pixel = 0;
  // Selected at creation, before the window is mapped, so neither event can be missed.
  attributes.event_mask = StructureNotifyMask | ExposureMask;
  unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
  int depth = CopyFromParent;
  Visual* chosen = CopyFromParent;
  if (visual != nullptr) {
    // A visual other than the root's needs a colormap of its own.
    depth = visual->depth;
    chosen = visual->visual;
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    mask |= CWColormap;
  }
  window->Id = XCreateWindow(display, root, 0, 0, width, height, 0, depth, InputOutput, chosen,
                             mask, &attributes);
  XMapWindow(display, window->Id);
  if (!WaitUntilExposed(display, window->Id)) {
    *error = "the test window was not shown";
    // The connection and the window stay in the struct here, so CloseTestWindow is still needed
    // after this failure.
    return false;
  }
  window->Handle.DisplayName = DisplayString(display);
  window->Handle.Window = window->Id;
  window->Width = width;
  window->Height = height;
  return true;
}

void CloseTestWindow(TestWindow* window) {
  if (window->XDisplay == nullptr) return;
  if (window->Id != 0) XDestroyWindow(window->XDisplay, window->Id);
  XCloseDisplay(window->XDisplay);
  // Clearing both fields makes a second call return at once.
  window->XDisplay = nullptr;
  window->Id = 0;
}

std::vector<uint32_t> ReadWindowPixels(const TestWindow& window) {
  std::vector<uint32_t> pixels;
  XImage* image =
      XGetImage(window.XDisplay, window.Id, 0, 0, window.Width, window.Height, AllPlanes, ZPixmap);
  // An unreadable window gives an empty vector, not one of width x height zeros.
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(window.Width) * window.Height);
  for (int y = 0; y < window.Height; ++y) {
    for (int x = 0; x < window.Width; ++x) {
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}
