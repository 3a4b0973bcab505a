#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <errno.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "gdi_records.h"
#include "x11_fatal.h"

namespace {

// Xlib has one error handler for the whole process, and the window runtime's thread has its own
// connection. Ours records the errors of our connections and hands every other one on, so it
// can stay installed for the rest of the run whatever is installed around it.
std::mutex RegistryLock;
std::vector<GdiConnection*> Registry;
XErrorHandler PreviousHandler = nullptr;
std::once_flag HandlerInstalled;

int OnXError(Display* display, XErrorEvent* error) {
  {
    std::lock_guard<std::mutex> lock(RegistryLock);
    for (GdiConnection* connection : Registry) {
      if (connection->XDisplay != display) continue;
      if (connection->LastErrorCode == Success) connection->LastErrorCode = error->error_code;
      return 0;
    }
  }
  return PreviousHandler != nullptr ? PreviousHandler(display, error) : 0;
}

void Register(GdiConnection* connection) {
  std::call_once(HandlerInstalled, [] { PreviousHandler = XSetErrorHandler(OnXError); });
  std::lock_guard<std::mutex> lock(RegistryLock);
  Registry.push_back(connection);
}

void Unregister(GdiConnection* connection) {
  std::lock_guard<std::mutex> lock(RegistryLock);
  Registry.erase(std::remove(Registry.begin(), Registry.end(), connection), Registry.end());
}

// A segment id means nothing to a server on another machine, which may even attach a segment of
// its own with that id; only a display on this machine ("[unix]:N") gets shared memory.
bool DisplayIsLocal(const char* name) {
  std::string_view text(name);
  std::string_view host = text.substr(0, text.rfind(':'));
  return host.empty() || host == "unix";
}

int PixmapBitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

// The section's pixels go to the window unchanged, so the window must take 0x00RRGGBB in 32 bits.
bool CheckWindowFormat(const char* call, GdiConnection* connection, Window window) {
  XWindowAttributes attributes{};
  ClearGdiError(connection);
  if (XGetWindowAttributes(connection->XDisplay, window, &attributes) == 0 ||
      SyncGdiConnection(connection) != Success) {
    ReportGdiProblem(call, "there is no window 0x%lx on display %s", window,
                     DisplayString(connection->XDisplay));
    return false;
  }
  const Visual* visual = attributes.visual;
  int bitsPerPixel = PixmapBitsPerPixel(connection->XDisplay, attributes.depth);
  if (attributes.depth != 24 || bitsPerPixel != 32 || visual->c_class != TrueColor ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF) {
    ReportGdiProblem(call,
                     "the window's pixel format is depth %d, %d bits per pixel, masks "
                     "0x%lx/0x%lx/0x%lx; the pixel surface needs TrueColor depth 24, 32 bits per "
                     "pixel, masks 0xff0000/0xff00/0xff",
                     attributes.depth, bitsPerPixel, visual->red_mask, visual->green_mask,
                     visual->blue_mask);
    return false;
  }
  connection->WindowVisual = attributes.visual;
  return true;
}

}  // namespace

HGDIOBJ__ DefaultBitmap{ObjectKind::DefaultBitmap};

void ReportGdiProblem(const char* call, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): started just above.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, call, text);
}

GdiConnection* OpenGdiConnection(const char* call, const char* displayName, Window window) {
  InstallLostConnectionHandler();
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) {
    ReportGdiProblem(call, "cannot open the X display \"%s\"", displayName);
    return nullptr;
  }
  auto* connection = new GdiConnection;
  connection->XDisplay = display;
  connection->Users = 1;
  Register(connection);
  if (!CheckWindowFormat(call, connection, window)) {
    ReleaseGdiConnection(connection);
    return nullptr;
  }
  connection->ServerIsLsbFirst = ImageByteOrder(display) == LSBFirst;
  connection->MitShmUsable = XShmQueryExtension(display) && DisplayIsLocal(DisplayString(display));
  return connection;
}

void RetainGdiConnection(GdiConnection* connection) { ++connection->Users; }

void ReleaseGdiConnection(GdiConnection* connection) {
  if (--connection->Users > 0) return;
  // Still registered while closing: errors of the final requests are ours to swallow.
  XCloseDisplay(connection->XDisplay);
  Unregister(connection);
  delete connection;
}

void ClearGdiError(GdiConnection* connection) { connection->LastErrorCode = Success; }

int SyncGdiConnection(GdiConnection* connection) {
  XSync(connection->XDisplay, False);
  return connection->LastErrorCode;
}
