#include "desktop_settings.h"

#include <cstdlib>
#include <cstring>

#include "knobs.h"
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

namespace {

// The XSETTINGS data read in its own byte order, bounds checked.
class SettingsReader {
 public:
  explicit SettingsReader(const std::vector<unsigned char>& data)
      : Data(data), MostSignificantFirst(!data.empty() && data[0] == 1) {}
  bool Has(size_t bytes) const { return At + bytes <= Data.size(); }
  void Skip(size_t bytes) { At += bytes; }
  uint32_t Card(size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
      const size_t byte = MostSignificantFirst ? i : bytes - 1 - i;
      value = (value << 8) | Data[At + byte];
    }
    At += bytes;
    return value;
  }
  bool NameIs(const char* name, size_t length) const {
    return std::strlen(name) == length && std::memcmp(&Data[At], name, length) == 0;
  }

 private:
  const std::vector<unsigned char>& Data;
  bool MostSignificantFirst;
  size_t At = 0;
};

constexpr uint32_t IntegerSetting = 0;
constexpr uint32_t StringSetting = 1;
constexpr size_t ColourBytes = 8;

size_t Padded(size_t length) { return (length + 3) / 4 * 4; }

// Steps over a setting's value; false when the data is cut short.
bool SkipValue(SettingsReader* reader, uint32_t type) {
  if (type == IntegerSetting) {
    reader->Skip(4);
    return true;
  }
  if (type != StringSetting) {
    reader->Skip(ColourBytes);
    return true;
  }
  if (!reader->Has(4)) return false;
  reader->Skip(Padded(reader->Card(4)));
  return true;
}

}  // namespace

bool XSettingsInteger(const std::vector<unsigned char>& settings, const char* name,
                      int32_t* value) {
  SettingsReader reader(settings);
  if (!reader.Has(12)) return false;
  reader.Skip(8);  // the byte order, three unused bytes and the serial
  for (uint32_t count = reader.Card(4); count > 0; --count) {
    if (!reader.Has(4)) return false;
    const uint32_t type = reader.Card(1);
    reader.Skip(1);
    const size_t length = reader.Card(2);
    if (!reader.Has(Padded(length) + 4)) return false;
    const bool wanted = type == IntegerSetting && reader.NameIs(name, length);
    reader.Skip(Padded(length) + 4);  // the name and the serial of its last change
    if (wanted && reader.Has(4)) {
      *value = static_cast<int32_t>(reader.Card(4));
      return true;
    }
    if (!SkipValue(&reader, type)) return false;
  }
  return false;
}

int32_t DesktopScaleOf(const DesktopSettings& desktop) {
  if (const int32_t named = WholeScaleOfText(desktop.GdkScale); named != 0) return named;
  int32_t setting = 0;
  if (XSettingsInteger(desktop.XSettings, "Gdk/WindowScalingFactor", &setting) && setting >= 1) {
    return WholeScaleOfDpi(setting * DotsPerInchAtScale1);
  }
  if (const double dotsPerInch = XftDpiOf(desktop.Resources); dotsPerInch > 0.0) {
    return WholeScaleOfDpi(dotsPerInch);
  }
  if (XSettingsInteger(desktop.XSettings, "Xft/DPI", &setting) && setting > 0) {
    return WholeScaleOfDpi(setting / 1024.0);
  }
  return desktop.MonitorScale >= 1 ? desktop.MonitorScale : 1;
}

namespace {

constexpr double MillimetresPerInch = 25.4;

// 0 for a monitor whose size RandR does not know (a projector's, a virtual machine's).
int32_t OwnScale(const MonitorSize& monitor) {
  if (monitor.WidthMm <= 0 || monitor.Area.Width <= 0) return 0;
  return WholeScaleOfDpi(monitor.Area.Width * MillimetresPerInch / monitor.WidthMm);
}

}  // namespace

int32_t MonitorScaleAt(const std::vector<MonitorSize>& monitors, int32_t x, int32_t y) {
  // Monitors that all agree leave the scale to the desktop's settings, as one screen does: a
  // size in millimetres is too often made up to decide alone.
  int32_t seen = 0;
  bool differ = false;
  std::vector<ScreenRect> areas;
  areas.reserve(monitors.size());
  for (const MonitorSize& monitor : monitors) {
    areas.push_back(monitor.Area);
    const int32_t scale = OwnScale(monitor);
    if (scale == 0) continue;
    differ = differ || (seen != 0 && scale != seen);
    seen = scale;
  }
  const int index = MonitorIndexAt(areas, x, y);
  if (!differ || index < 0) return 0;
  return OwnScale(monitors[static_cast<size_t>(index)]);
}
