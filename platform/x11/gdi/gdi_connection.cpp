#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <string>

#include "gdi_records.h"
#include "runtime_clock.h"
#include "native_window.h"
#include "failure_record.h"
#include "x11_errors.h"
#include "x11_pixel_format.h"

namespace {

// A segment id means nothing to a server on another machine, which may even attach a segment of
// its own with that id; only a display on this machine ("[unix]:N") gets shared memory.
bool DisplayIsLocal(const char* name) {
  std::string_view text(name);
  std::string_view host = text.substr(0, text.rfind(':'));
  return host.empty() || host == "unix";
}

// The section's pixels go to the window unchanged, so the window must take them as they are.
bool CheckWindowFormat(const char* call, GdiConnection* connection, Window window) {
  Display* display = connection->XDisplay;
  XWindowAttributes attributes{};
  BeginXErrorTrap(display);
  Status known = XGetWindowAttributes(display, window, &attributes);
  if (EndXErrorTrap(display) != Success || known == 0) {
    RecordGdiFailure(call, "there is no window 0x%lx on display %s", window,
                     DisplayString(display));
    return false;
  }
  std::string problem = PixelFormatProblem(display, attributes.visual, attributes.depth);
  if (!problem.empty()) {
    RecordGdiFailure(call, "the window's pixel format is %s", problem.c_str());
    return false;
  }
  connection->WindowVisual = attributes.visual;
  return true;
}

}  // namespace

HGDIOBJ__ DefaultBitmap{ObjectKind::DefaultBitmap};

void RecordGdiFailure(const char* call, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): started just above.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  RecordPlatformFailure(call, text);
}

GdiConnection* OpenGdiConnection(const char* call, HWND__* window) {
  // The runtime opened it before showing the window; only a second window DC needs another.
  Display* display = window->DrawingDisplay;
  window->DrawingDisplay = nullptr;
  std::string failure;
  if (display == nullptr) display = OpenXConnection(window->DisplayName.c_str(), &failure);
  if (display == nullptr) {
    RecordGdiFailure(call, "%s", failure.c_str());
    return nullptr;
  }
  auto* connection = new GdiConnection;
  connection->XDisplay = display;
  connection->Users = 1;
  if (!CheckWindowFormat(call, connection, window->Window)) {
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
  ForgetSendOn(connection->XDisplay);  // closing sends its last put
  CloseXConnection(connection->XDisplay);
  delete connection;
}
