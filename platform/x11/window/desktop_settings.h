// The scale an X desktop sets for its windows, as its toolkits read it; needs no display.
#pragma once

#include <cstdint>
#include <vector>

#include "window_placement.h"

// The dots per inch the resource database's text (XResourceManagerString) gives Xft.dpi; 0
// when it gives none or a value that is not a positive number.
double XftDpiOf(const char* resources);

// The integer setting `name` of an XSETTINGS manager's _XSETTINGS_SETTINGS data (either byte
// order); false when the data holds none or is cut short.
bool XSettingsInteger(const std::vector<unsigned char>& settings, const char* name, int32_t* value);

// A monitor as RandR reports it: its place in root coordinates and its width in millimetres,
// 0 when unknown.
struct MonitorSize {
  ScreenRect Area;
  int32_t WidthMm = 0;
};

// The whole factor of the monitor that holds (x, y) (the first, as MonitorAt finds it), from
// its own dots per inch across (its pixels over its millimetres, rounded down as Xft.dpi is),
// where the monitors tell more than one screen-wide setting could: two or more of known size
// whose factors differ. 0 when they do not, when no monitor holds the point or its size is
// unknown.
int32_t MonitorScaleAt(const std::vector<MonitorSize>& monitors, int32_t x, int32_t y);

// What the desktop says of its scale; the texts may be null.
struct DesktopSettings {
  const char* GdkScale = nullptr;        // the environment's GDK_SCALE
  const char* Resources = nullptr;       // the resource database's text
  std::vector<unsigned char> XSettings;  // the XSETTINGS manager's data, empty without one
  int32_t MonitorScale = 0;              // MonitorScaleAt the window's monitor
};

// The desktop's scale: GDK_SCALE's whole factor where it names one, else XSETTINGS'
// Gdk/WindowScalingFactor, else the whole factor of Xft.dpi in the resources (192 gives 2),
// else that of XSETTINGS' Xft/DPI (in 1024ths of a dot per inch), else the monitor's own
// where the monitors' differ, else 1.
int32_t DesktopScaleOf(const DesktopSettings& desktop);
