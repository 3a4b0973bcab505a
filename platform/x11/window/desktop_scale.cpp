// The scale the desktop asks of a window opened now: GDK_SCALE, else Xft.dpi from the resource
// database the desktop put on the root window.
#include <cstdlib>
#include <string>

#include "desktop_settings.h"
#include "window_backend.h"
#include "x_connection.h"

int32_t DesktopScale() {
  // Before any other Xlib call of the process, as OpenGraphicsWindow does.
  XInitThreads();
  const char* gdkScale = std::getenv("GDK_SCALE");
  std::string failure;
  Display* display = OpenRuntimeDisplay(&failure);
  if (display == nullptr) return DesktopScaleOf(gdkScale, nullptr);
  const int32_t scale = DesktopScaleOf(gdkScale, XResourceManagerString(display));
  CloseRuntimeDisplay(display);
  return scale;
}
