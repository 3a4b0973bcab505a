#include "desktop_settings.h"

#include <cstdlib>
#include <cstring>

#include "window_scale.h"

namespace {

constexpr char XftDpiName[] = "Xft.dpi:";

// The start of the line that names Xft.dpi, or null; a name inside another line does not count.
const char* XftDpiLine(const char* resources) {
  for (const char* line = resources; line != nullptr && *line != '\0';) {
    if (std::strncmp(line, XftDpiName, sizeof XftDpiName - 1) == 0) return line;
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  return nullptr;
}

}  // namespace

double XftDpiOf(const char* resources) {
  const char* line = XftDpiLine(resources);
  if (line == nullptr) return 0.0;
  const char* value = line + sizeof XftDpiName - 1;
  char* end = nullptr;
  const double dotsPerInch = std::strtod(value, &end);
  // Only blanks may follow the number on its line.
  while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
  if (end == value || (*end != '\n' && *end != '\0')) return 0.0;
  return dotsPerInch > 0.0 ? dotsPerInch : 0.0;
}

int32_t DesktopScaleOf(const char* gdkScale, const char* resources) {
  if (const int32_t named = WholeScaleOfText(gdkScale); named != 0) return named;
  return WholeScaleOfDpi(XftDpiOf(resources));
}
