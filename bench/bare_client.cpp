// The least an X client does to show the program's first frame: map a window of the default
// picture's client size and put one image into it, the background with a dot in the middle.
// bench/photo_start_up.sh times it with the tool that times the program, as the reference of
// start-up. It names its process in _NET_WM_PID and ends on the close request.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int ClientWidth = 924;
constexpr int ClientHeight = 660;
constexpr uint32_t Background = 0x404040;
constexpr uint32_t Dot = 0xC0C0C0;

// The background with a dot in the middle, as 32-bit pixels.
std::vector<uint32_t> FramePixels() {
  std::vector<uint32_t> pixels(static_cast<size_t>(ClientWidth) * ClientHeight, Background);
  pixels[static_cast<size_t>(ClientHeight / 2) * ClientWidth + ClientWidth / 2] = Dot;
  return pixels;
}

void NameProcess(Display* display, Window window) {
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, ClientWidth,
                                            ClientHeight, 0, 0, 0);
  NameProcess(display, window);
  Atom closeRequest = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &closeRequest, 1);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  std::vector<uint32_t> pixels = FramePixels();
  XImage* image =
      XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                   reinterpret_cast<char*>(pixels.data()), ClientWidth, ClientHeight, 32, 0);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, ClientWidth,
                ClientHeight);
      XFlush(display);
    }
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == closeRequest) {
      break;
    }
  }
  image->data = nullptr;  // the vector's memory
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
