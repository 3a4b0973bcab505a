// The desktop's scale as a whole factor: from dots per inch, from GDK_SCALE's text and from the
// resource database's Xft.dpi, in that order of precedence.
#include "platform/common/window/window_scale.h"

#include <gtest/gtest.h>

#include "platform/x11/window/desktop_settings.h"

namespace {

TEST(WindowScale, DotsPerInchRoundDownToAWholeFactor) {
  struct Case {
    double DotsPerInch;
    int32_t Scale;
  };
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

TEST(DesktopSettings, GdkScaleComesBeforeXftDpi) {
  struct Case {
    const char* GdkScale;
    const char* Resources;
    int32_t Scale;
  };
  const Case cases[] = {
      {nullptr, nullptr, 1},         {nullptr, "Xft.dpi:\t192\n", 2},
      {"3", "Xft.dpi:\t192\n", 3},   {"1", "Xft.dpi:\t192\n", 1},  // the desktop's own say
      {"1.5", "Xft.dpi:\t192\n", 2},  // no whole factor: Xft.dpi decides
      {"", "Xft.dpi:\t96\n", 1},     {"2", nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.GdkScale == nullptr ? "unset" : c.GdkScale) << ", "
                                    << (c.Resources == nullptr ? "no resources" : c.Resources));
    EXPECT_EQ(DesktopScaleOf(c.GdkScale, c.Resources), c.Scale);
  }
}

}  // namespace
