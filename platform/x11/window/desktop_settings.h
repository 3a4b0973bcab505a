// The scale an X desktop sets for its windows, as its toolkits read it; needs no display.
#pragma once

#include <cstdint>

// The dots per inch the resource database's text (XResourceManagerString) gives Xft.dpi; 0
// when it gives none or a value that is not a positive number.
double XftDpiOf(const char* resources);

// The desktop's scale: GDK_SCALE's whole factor where it names one, else that of Xft.dpi in
// the resources (192 gives 2), else 1. Either may be null.
int32_t DesktopScaleOf(const char* gdkScale, const char* resources);
