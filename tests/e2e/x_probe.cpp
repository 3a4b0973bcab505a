/*
 * Looks at and drives another program's windows from outside, over an X connection the caller
 * opens and passes in. A test first finds the window by process id, then reads its caption, size
 * or pixels through properties and attributes, and sends pointer, key and close events to it.
 * Waiting is done by polling against a steady-clock deadline, so a slow program delays a test but
 * does not block it for good. No state is kept between calls; the Window returned by the search is
 * what ties them together.
 */
#include "tests/e2e/x_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Returns 0 both for a property that holds 0 and for one that is absent or of another shape;
// `found` tells the two apart.
long ReadCardinal(Display* display, Window window, Atom property, bool* found) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  *found = false;
  long value = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    value = *reinterpret_cast<long*>(data);  // format-32 data arrives as C longs
    *found = true;
  }
  if (data != nullptr) XFree(data);
  return value;
}

// Yields empty text when the property is absent or its type is not `wanted`, since Xlib then
// reports no items. The length 1024 counts 32-bit units, so text beyond 4096 bytes is cut off.
std::string ReadText(Display* display, Window window, Atom property, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, wanted, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

// Searches depth first, testing a window before its children. A window that carries the pid but is
// not yet viewable is passed over, though its children are still searched.
Window SearchTree(Display* display, Window top, Atom pidAtom, pid_t pid) {
  bool found = false;
  // The call sets `found` before `&&` reads it; without that test a window lacking the property
  // would match pid 0.
  if (ReadCardinal(display, top, pidAtom, &found) == pid && found) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, top, &attributes) && attributes.map_state == IsViewable) {
      return top;
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window hit = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && hit == 0; ++i) {
      hit = SearchTree(display, children[i], pidAtom, pid);
    }
  }
  if (children != nullptr) XFree(children);
  return hit;
}

}  // namespace

// Walks the whole tree again on each try, as the window may be created or mapped between two
// tries. Returns 0 on timeout, and at once, without a search, when `timeoutMs` is 0.
Window FindProgramWindow(Display* display, pid_t pid, int timeoutMs) {
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Window w = SearchTree(display, DefaultRootWindow(display), pidAtom, pid)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

std::string ReadUtf8Caption(Display* display, Window window) {
  return ReadText(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False));
}

std::string ReadLatin1Caption(Display* display, Window window) {
  return ReadText(display, window, XA_WM_NAME, XA_STRING);
}

// Reads at least once, even with a timeout of 0. On timeout it returns the last caption read, so
// the caller must check the prefix itself and can show what was there instead.
std::string WaitForCaption(Display* display, Window window, const std::string& prefix,
                           int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string caption;
  for (;;) {
    caption = ReadUtf8Caption(display, window);
    if (caption.compare(0, prefix.size(), prefix) == 0) return caption;
    if (std::chrono::steady_clock::now() >= deadline) return caption;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// `size` counts UTF-8 bytes, not characters, and the caption must exceed it: with 30, a caption of
// 31 bytes ends the wait. A timeout returns the last, possibly shorter, caption.
std::string WaitForLongerCaption(Display* display, Window window, size_t size, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string caption;
  for (;;) {
    caption = ReadUtf8Caption(display, window);
    if (caption.size() > size || std::chrono::steady_clock::now() >= deadline) return caption;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ReadClientSize(Display* display, Window window, int* width, int* height) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  *width = attributes.width;
  *height = attributes.height;
}

// Succeeds only when the window sets both a minimum and a maximum; otherwise the four outputs are
// left untouched.
bool ReadSizeLimits(Display* display, Window window, int* minWidth, int* minHeight,
                    int* maxWidth, int* maxHeight) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, &hints, &supplied)) return false;
  if ((hints.flags & PMinSize) == 0 || (hints.flags & PMaxSize) == 0) return false;
  *minWidth = hints.min_width;
  *minHeight = hints.min_height;
  *maxWidth = hints.max_width;
  *maxHeight = hints.max_height;
  return true;
}

Screenshot TakeScreenshot(Display* display, Window window) {
  Screenshot shot;
  ReadClientSize(display, window, &shot.Width, &shot.Height);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(shot.Width),
                            static_cast<unsigned>(shot.Height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    // A failed capture becomes a 0 x 0 shot, so the size always agrees with the empty pixel list.
    shot.Width = shot.Height = 0;
    return shot;
  }
  shot.Pixels.resize(static_cast<size_t>(shot.Width) * shot.Height);
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      // Rows are stored top to bottom without padding: in a shot 462 wide, x = 3, y = 2 lands at 2
      // * 462 + 3 = 927. The mask drops whatever lies above the low 24 bits, so that pixels
      // compare by colour alone.
      shot.Pixels[static_cast<size_t>(y) * shot.Width + x] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return shot;
}

bool SavePng(const Screenshot& shot, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips the block and
  // goes on to the cleanup with `written` still false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shot.Width),
                 static_cast<png_uint_32>(shot.Height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(shot.Width) * 3);
    for (int y = 0; y < shot.Height; ++y) {
      for (int x = 0; x < shot.Width; ++x) {
        uint32_t p = shot.At(x, y);
        // The casts keep the low byte, so 0x112233 is written as 0x11, 0x22, 0x33, the order an
        // RGB row needs.
        row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}

// Takes `x` and `y` relative to `window`, or to the root when `window` is 0, because the fake
// motion needs root coordinates.
void MovePointer(Display* display, Window window, int x, int y) {
  int rootX = x;
  int rootY = y;
  if (window != 0) {
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
  }
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  // Waits until the server has handled the request, not until the program has reacted to it; False
  // keeps queued events.
  XSync(display, False);
}

// Sends one half of a click; the button stays down until a second call with `down` false.
void PressButton(Display* display, unsigned button, bool down) {
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XSync(display, False);
}

// Presses no modifier, so a keysym that needs Shift gives its key's unshifted symbol.
void TapKey(Display* display, unsigned long keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

// Asks as a window manager's close button does, leaving the program to shut down by itself. It
// returns before that happens, so callers wait for the exit separately.
void SendCloseRequest(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}
