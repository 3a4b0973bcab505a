// The desktop's scale as a whole factor: from dots per inch, from GDK_SCALE's text, from the
// XSETTINGS manager's data, from the resource database's Xft.dpi and from RandR's monitors.
#include "platform/common/window/window_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/window/desktop_settings.h"
#include "tests/support/xsettings_data.h"

namespace {

// 192 dots per inch are twice the usual 96, so this text alone asks for scale 2.
constexpr char Dpi192Resources[] = "Xft.dpi:\t192\n";

TEST(WindowScale, DotsPerInchRoundDownToAWholeFactor) {
  struct Case {
    double DotsPerInch;
    int32_t Scale;
  };
  // The factor is the dots per inch over 96, rounded down and kept within 1 to 8: 191.9 / 96 is
  // just under 2 and gives 1, while 960 / 96 would be 10 and gives 8. Zero and negative values
  // give 1.
  const Case cases[] = {
      {0.0, 1},   {-96.0, 1}, {50.0, 1},  {96.0, 1},  {120.0, 1},  // 125 %
      {144.0, 1},                                                  // 150 %: 1, crisp
      {191.9, 1}, {192.0, 2}, {240.0, 2}, {288.0, 3}, {768.0, 8},
      {960.0, 8},  // beyond the largest factor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.DotsPerInch);
    EXPECT_EQ(WholeScaleOfDpi(c.DotsPerInch), c.Scale);
  }
}

TEST(WindowScale, ATextNamesAWholeFactorOrNone) {
  struct Case {
    const char* Text;
    int32_t Scale;
  };
  // 0 means that the text names no factor. The whole text must be digits with a value from 1 to 8,
  // so signs, blanks and fractions are refused, but a leading zero is not. The last row is too
  // large for 64 bits and must not wrap round into a valid factor.
  const Case cases[] = {
      {nullptr, 0}, {"", 0},   {"1", 1},  {"2", 2},  {"8", 8},
      {"9", 0},     {"0", 0},  {"-2", 0}, {"+2", 0}, {"1.5", 0},
      {" 2", 0},    {"2 ", 0}, {"02", 2}, {"x", 0},  {"99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text == nullptr ? "null" : c.Text);
    EXPECT_EQ(WholeScaleOfText(c.Text), c.Scale);
  }
}

TEST(WindowScale, DevicePositionsAreDividedRoundingDown) {
  struct Case {
    int32_t Device;
    int32_t Scale;
    int32_t Logical;
  };
  // C++ division cuts towards zero, which would turn -1 at scale 2 into 0, a position inside the
  // window. Rounding down gives -1, and -3 gives -2.
  const Case cases[] = {
      {0, 2, 0},      {1, 2, 0},   {2, 2, 1},   {1847, 2, 923},
      {1848, 2, 924}, {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2},  // left of the window stays left of it
      {5, 1, 5},      {-5, 1, -5}, {8, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Device << " at scale " << c.Scale);
    EXPECT_EQ(LogicalCoordinate(c.Device, c.Scale), c.Logical);
  }
}

TEST(DesktopSettings, XftDpiIsReadFromItsOwnLine) {
  struct Case {
    const char* Resources;
    double DotsPerInch;
  };
  // 0.0 means that no value was found. The name must fill the line from its start to the colon,
  // and only blanks may follow the number.
  const Case cases[] = {
      {nullptr, 0.0},
      {"", 0.0},
      {"Xft.dpi:\t192\n", 192.0},
      {"Xcursor.size:\t48\nXft.dpi:\t144\nXft.antialias:\t1\n", 144.0},
      {"Xft.dpi: 192", 192.0},          // the last line, without its newline
      {"Xft.dpi:\t192.5 \r\n", 192.5},  // blanks after the number
      {"*Xft.dpi:\t192\n", 0.0},        // another name
      {"Xft.dpiX:\t192\n", 0.0},
      {"Xft.dpi:\tlarge\n", 0.0},
      {"Xft.dpi:\t192 dots\n", 0.0},
      {"Xft.dpi:\t-192\n", 0.0},
      {"Xft.dpi:\t\nXft.hinting:\t1\n", 0.0},  // no value: the next line is not it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Resources == nullptr ? "null" : c.Resources);
    EXPECT_EQ(XftDpiOf(c.Resources), c.DotsPerInch);
  }
}

TEST(DesktopSettings, XSettingsIntegersAreFoundPastOtherSettingsInEitherByteOrder) {
  for (const bool msb : {false, true}) {
    SCOPED_TRACE(msb ? "most significant byte first" : "least significant byte first");
    XSettingsData data(msb);
    // The wanted integers stand behind settings of other types, which take up different lengths.
    // The reader must step over each by its own length to find the next. Xft/DPI counts in 1024ths
    // of a dot per inch, so 196608 is 192.
    data.Text("Net/ThemeName", "Adwaita").Colour("Gtk/Colour").Integer("Xft/DPI", 196608);
    data.Integer("Gdk/WindowScalingFactor", 2);
    int32_t value = 0;
    EXPECT_TRUE(XSettingsInteger(data.Bytes, "Gdk/WindowScalingFactor", &value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(XSettingsInteger(data.Bytes, "Xft/DPI", &value));
    EXPECT_EQ(value, 196608);
    EXPECT_FALSE(XSettingsInteger(data.Bytes, "Net/ThemeName", &value));  // a text
    // A name that is only the beginning of a stored one is no match.
    EXPECT_FALSE(XSettingsInteger(data.Bytes, "Xft/DP", &value));
    // Cut short anywhere, the data gives nothing and reads nothing beyond its end.
    for (size_t size = 0; size < data.Bytes.size(); ++size) {
      // The wanted setting is the last one written, so every shorter piece lacks some of it. The
      // piece is a vector of its own, so the bytes cut off do not lie behind it for the reader to
      // find.
      const std::vector<unsigned char> cut(data.Bytes.begin(), data.Bytes.begin() + size);
      EXPECT_FALSE(XSettingsInteger(cut, "Gdk/WindowScalingFactor", &value)) << size;
    }
  }
}

TEST(DesktopSettings, AMonitorsOwnScaleCountsOnlyWhereTheMonitorsDiffer) {
  // 1920 pixels over 508 mm are 96 dots per inch; 3840 over 508 mm 192; 3840 over 400 mm 243.8.
  const MonitorSize plain{{0, 0, 1920, 1080}, 508};
  const MonitorSize dense{{1920, 0, 3840, 2160}, 508};
  const MonitorSize denser{{1920, 0, 3840, 2160}, 400};
  // A width of 0 mm stands for an unknown size, from which no dots per inch can be worked out.
  const MonitorSize unknown{{5760, 0, 1920, 1080}, 0};
  // 3840 pixels over 1016 mm are again 96 dots per inch, so this monitor agrees with the plain one
  // although its pixel size differs.
  const MonitorSize plainRight{{1920, 0, 3840, 2160}, 1016};
  struct Case {
    const char* Name;
    std::vector<MonitorSize> Monitors;
    int32_t X, Y;
    int32_t Scale;
  };
  // 0 means that the monitors have no say and the other settings decide. A scale comes back only
  // if at least two monitors of known size differ in scale and the pointer is on one of those.
  // Column 1919 is the last of the plain monitor and 1920 the first of the dense one. The denser
  // one has 243.8 / 96, about 2.5, which rounds down to 2.
  const Case cases[] = {
      {"on the dense one of two", {plain, dense}, 1920, 0, 2},
      {"on the plain one of two", {plain, dense}, 1919, 1079, 1},
      {"rounded down, as Xft.dpi is", {plain, denser}, 2000, 10, 2},
      {"one monitor says nothing more than the screen", {dense}, 2000, 10, 0},
      {"two that agree say nothing more", {plainRight, plain}, 2000, 10, 0},
      {"a monitor of unknown size does not count", {unknown, plain}, 100, 10, 0},
      {"the pointer's monitor of unknown size", {plain, dense, unknown}, 5800, 10, 0},
      {"the pointer on no monitor", {plain, dense}, 1000, 2000, 0},
      {"overlapping: the first that holds the point",
       {dense, {{1920, 0, 1920, 1080}, 508}, plain},
       2000,
       10,
       2},
      {"no monitors", {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MonitorScaleAt(c.Monitors, c.X, c.Y), c.Scale);
  }
}

TEST(DesktopSettings, GdkScaleComesFirstThenXSettingsThenXftDpi) {
  const std::vector<unsigned char> scale3 =
      XSettingsData().Integer("Gdk/WindowScalingFactor", 3).Bytes;
  // In 1024ths of a dot per inch: 192 * 1024 reads as 192 and gives scale 2.
  const std::vector<unsigned char> dpi192 = XSettingsData().Integer("Xft/DPI", 192 * 1024).Bytes;
  struct Case {
    const char* Name;
    DesktopSettings Desktop;
    int32_t Scale;
  };
  // The rows fix the full order: GDK_SCALE, XSETTINGS' window factor, the Xft.dpi resource,
  // XSETTINGS' Xft/DPI, the monitor's own scale (the fourth value, where given), and 1 if all are
  // silent. An answer of 1 still ends the search, as with Xft.dpi 96 over a monitor at 2. A
  // GDK_SCALE that names no factor, such as 1.5, counts as silent and passes the choice on.
  const Case cases[] = {
      {"nothing said", {}, 1},
      {"Xft.dpi 192", {nullptr, Dpi192Resources, {}}, 2},
      {"GDK_SCALE over Xft.dpi", {"3", Dpi192Resources, {}}, 3},
      {"GDK_SCALE=1, the desktop's own say", {"1", Dpi192Resources, {}}, 1},
      {"GDK_SCALE 1.5 names no factor: Xft.dpi decides", {"1.5", Dpi192Resources, {}}, 2},
      {"GDK_SCALE alone", {"2", nullptr, {}}, 2},
      {"Xft.dpi 96", {"", "Xft.dpi:\t96\n", {}}, 1},
      {"XSETTINGS' factor over Xft.dpi", {nullptr, Dpi192Resources, scale3}, 3},
      {"GDK_SCALE over XSETTINGS' factor", {"1", nullptr, scale3}, 1},
      {"XSETTINGS' Xft/DPI without a resource", {nullptr, nullptr, dpi192}, 2},
      {"the resource over XSETTINGS' Xft/DPI", {nullptr, "Xft.dpi:\t96\n", dpi192}, 1},
      // The monitor's own scale only where every setting is silent.
      {"the monitor's own, nothing else said", {nullptr, nullptr, {}, 2}, 2},
      {"Xft.dpi 96 over the monitor's own", {nullptr, "Xft.dpi:\t96\n", {}, 2}, 1},
      {"XSETTINGS' Xft/DPI over the monitor's own", {nullptr, nullptr, dpi192, 3}, 2},
      {"GDK_SCALE=1 over the monitor's own", {"1", nullptr, {}, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DesktopScaleOf(c.Desktop), c.Scale);
  }
}

}  // namespace
