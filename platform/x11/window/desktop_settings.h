// The scale an X desktop sets for its windows, as its toolkits read it; needs no display.
#pragma once

#include <cstdint>
#include <vector>

// The dots per inch the resource database's text (XResourceManagerString) gives Xft.dpi; 0
// when it gives none or a value that is not a positive number.
double XftDpiOf(const char* resources);

// The integer setting `name` of an XSETTINGS manager's _XSETTINGS_SETTINGS data (either byte
// order); false when the data holds none or is cut short.
bool XSettingsInteger(const std::vector<unsigned char>& settings, const char* name, int32_t* value);

// What the desktop says of its scale; the texts may be null.
struct DesktopSettings {
  const char* GdkScale = nullptr;        // the environment's GDK_SCALE
  const char* Resources = nullptr;       // the resource database's text
  std::vector<unsigned char> XSettings;  // the XSETTINGS manager's data, empty without one
};

// The desktop's scale: GDK_SCALE's whole factor where it names one, else XSETTINGS'
// Gdk/WindowScalingFactor, else the whole factor of Xft.dpi in the resources (192 gives 2),
// else that of XSETTINGS' Xft/DPI (in 1024ths of a dot per inch), else 1.
int32_t DesktopScaleOf(const DesktopSettings& desktop);
