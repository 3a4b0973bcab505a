// The scale the desktop asks of a window opened now: GDK_SCALE, else what the desktop's
// XSETTINGS manager or the resource database it put on the root window says, else what RandR
// says of the monitor under the pointer, where the window opens.
#include <cstdlib>
#include <string>

#include "desktop_settings.h"
#include "monitors.h"
#include "window_backend.h"
#include "window_property.h"
#include "x11_errors.h"
#include "x_connection.h"

namespace {

// XSETTINGS data past this many 32-bit units is not read: a desktop's is a few hundred bytes.
constexpr long MostSettingsUnits = 16384;

// The settings of the screen's XSETTINGS manager; empty without one. The manager may go away
// between the two calls, which the trap keeps from being an error.
std::vector<unsigned char> ReadXSettings(Display* display) {
  const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
  const Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
  BeginXErrorTrap(display);
  const Window manager =
      XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
  std::vector<unsigned char> data;
  if (manager != None) {
    data = ReadWindowBytes(display, manager, settings, settings, MostSettingsUnits);
  }
  if (EndXErrorTrap(display) != Success) data.clear();
  return data;
}

}  // namespace

int32_t DesktopScale() {
  // Before any other Xlib call of the process, as OpenGraphicsWindow does.
  XInitThreads();
  const char* gdkScale = std::getenv("GDK_SCALE");
  std::string failure;
  Display* display = OpenRuntimeDisplay(&failure);
  DesktopSettings desktop;
  desktop.GdkScale = gdkScale;
  if (display == nullptr) return DesktopScaleOf(desktop);
  desktop.Resources = XResourceManagerString(display);
  desktop.XSettings = ReadXSettings(display);
  desktop.MonitorScale = MonitorScaleUnderPointer(display, DefaultRootWindow(display));
  const int32_t scale = DesktopScaleOf(desktop);
  CloseRuntimeDisplay(display);
  return scale;
}
