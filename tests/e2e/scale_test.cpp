// A high-DPI desktop: the window shows each of the program's pixels as a block of the
// desktop's whole factor, while the particles, their count and the pointer stay in the
// program's own pixels.
#include "tests/e2e/program_fixture.h"
#include "tests/support/xsettings_data.h"

#ifdef VENDRASIL_WINE_TESTS
#include "tests/e2e/wine_program.h"
#endif

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int HighDpiScreenWidth = 3840;
constexpr int HighDpiScreenHeight = 2160;
constexpr char Dpi192[] = "Xft.dpi:\t192\n";

// The resource database on the root window, as xrdb leaves it for the desktop's programs.
void SetResources(Display* display, const std::string& text) {
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  XSync(display, False);
}

// A settings manager of the desktop's, as GNOME's and Xfce's are: a window of the probe's owns
// the screen's XSETTINGS selection and carries the settings; none for empty data.
void OwnXSettings(Display* display, const std::vector<unsigned char>& settings) {
  if (settings.empty()) return;
  const Window manager =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom type = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
  XChangeProperty(display, manager, type, type, 8, PropModeReplace, settings.data(),
                  static_cast<int>(settings.size()));
  XSetSelectionOwner(display, XInternAtom(display, "_XSETTINGS_S0", False), manager, CurrentTime);
  XSync(display, False);
}

// A monitor as a desktop's RandR configuration names it (xrandr --setmonitor).
struct MonitorSetting {
  const char* Name;
  int X, Y, Width, Height;
  int WidthMm, HeightMm;
};

// Replaces the screen's monitors with these: the first takes Xvfb's one output, which hides
// the monitor the server made for it; the others are monitors of no output, as RandR allows.
void SetMonitors(Display* display, const std::vector<MonitorSetting>& monitors) {
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  ASSERT_TRUE(resources != nullptr && resources->noutput > 0);
  RROutput output = resources->outputs[0];
  for (size_t i = 0; i < monitors.size(); ++i) {
    const MonitorSetting& m = monitors[i];
    XRRMonitorInfo info{};
    info.name = XInternAtom(display, m.Name, False);
    info.x = m.X;
    info.y = m.Y;
    info.width = m.Width;
    info.height = m.Height;
    info.mwidth = m.WidthMm;
    info.mheight = m.HeightMm;
    info.noutput = i == 0 ? 1 : 0;
    info.outputs = i == 0 ? &output : nullptr;
    XRRSetMonitor(display, root, &info);
  }
  XRRFreeScreenResources(resources);
  int count = 0;
  XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
  if (listed != nullptr) XRRFreeMonitors(listed);
  ASSERT_EQ(count, static_cast<int>(monitors.size())) << "the server did not take the monitors";
}

// An environment variable for the programs the test starts, set for one case.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (value != nullptr) setenv(name, value, 1);
  }
  ~ScopedVariable() { unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

// The shot in the program's pixels when every scale x scale block of it is of one colour;
// empty (0 x 0) when one is not, or the shot's sides are no multiple of the scale.
Screenshot InProgramPixels(const Screenshot& shot, int scale) {
  if (shot.Width % scale != 0 || shot.Height % scale != 0) return {};
  Screenshot small;
  small.Width = shot.Width / scale;
  small.Height = shot.Height / scale;
  small.Pixels.reserve(static_cast<size_t>(small.Width) * small.Height);
  for (int y = 0; y < shot.Height; y += scale) {
    for (int x = 0; x < shot.Width; x += scale) {
      const uint32_t corner = shot.At(x, y);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (shot.At(x + dx, y + dy) != corner) return {};
        }
      }
      small.Pixels.push_back(corner);
    }
  }
  return small;
}

struct ScaleCase {
  const char* Name;
  const char* Resources;                 // the root window's resource database
  const char* GdkScale;                  // null: unset
  std::vector<unsigned char> XSettings;  // the settings manager's, empty for none
  std::vector<std::string> Arguments;
  int Scale;  // the one the window is to show
  // What the server offers: XRender scales the pixels up there, else the program does.
  bool Render = true;
  bool MitShm = true;
};

const ScaleCase ScaleCases[] = {
    {"Xft.dpi 192", Dpi192, nullptr, {}, {}, 2},
    {"GDK_SCALE=2", "", "2", {}, {}, 2},
    {"GDK_SCALE=1 over Xft.dpi 192", Dpi192, "1", {}, {}, 1},
    {"Xft.dpi 144 (150 %) rounds down", "Xft.dpi:\t144\n", nullptr, {}, {}, 1},
    {"XSETTINGS' window scaling factor 2",
     "",
     nullptr,
     XSettingsData().Integer("Gdk/WindowScalingFactor", 2).Bytes,
     {},
     2},
    {"--scale=1 over Xft.dpi 192: the window of a plain screen",
     Dpi192,
     nullptr,
     {},
     {"--scale=1"},
     1},
    {"--scale=3 over GDK_SCALE=2", "", "2", {}, {"--scale=3"}, 3},
    {"no XRender: scaled on the program's side", Dpi192, nullptr, {}, {}, 2, false},
    {"no XRender, --scale=3", "", nullptr, {}, {"--scale=3"}, 3, false},
    {"no MIT-SHM: XRender over a plain put", Dpi192, nullptr, {}, {}, 2, true, false},
    {"neither", Dpi192, nullptr, {}, {}, 2, false, false},
};

XvfbOptions HighDpiScreen(bool render = true, bool mitShm = true) {
  XvfbOptions options;
  options.Width = HighDpiScreenWidth;
  options.Height = HighDpiScreenHeight;
  options.Render = render;
  options.MitShm = mitShm;
  return options;
}

class ScaledWindowTest : public ProgramOnServer {
 protected:
  // The window is the scale times the program's 924 x 660; the count is the picture's; the
  // frame read back is in whole blocks, the background everywhere the particles cannot reach;
  // and the pointer at a device position makes the hole at its place in the program's pixels.
  void ExpectScaledWindow(int scale) {
    int width = 0, height = 0;
    ReadClientSize(probe_, window_, &width, &height);
    EXPECT_EQ(width, DefaultClientWidth * scale);
    EXPECT_EQ(height, DefaultClientHeight * scale);
    const std::string caption = ReadUtf8Caption(probe_, window_);
    EXPECT_EQ(caption.rfind("Vendrasil v1 / #Particles: 69,696 / FPS: ", 0), 0u) << caption;
    // With the pointer away, the whole frame in blocks.
    auto wholeFrame = [&](const Screenshot& shot) {
      return WholeFrameShown(InProgramPixels(shot, scale));
    };
    EXPECT_TRUE(wholeFrame(ShotWhen(wholeFrame))) << "the frame is not shown in whole blocks";
    // The device pixel in the middle of the block of the picture's centre.
    MovePointer(probe_, window_, CentreX * scale + scale / 2, CentreY * scale + scale / 2);
    auto holeAtPointer = [&](const Screenshot& shot) {
      const Screenshot small = InProgramPixels(shot, scale);
      return small.Width == DefaultClientWidth &&
             CountInDisk(small, CentreX, CentreY, 40, false) <= 4;
    };
    EXPECT_TRUE(holeAtPointer(ShotWhen(holeAtPointer)))
        << "no hole at the pointer's place in the program's pixels, or not in whole blocks";
  }
};

using LinuxScaleTest = ScaledWindowTest;

// The desktop's scale as GTK and Qt read it, and --scale over it; on servers with and without
// XRender and MIT-SHM, which change how the pixels are scaled up, not what shows.
TEST_F(LinuxScaleTest, TheWindowIsTheProgramsPixelsInBlocksOfTheDesktopsScale) {
  for (const ScaleCase& c : ScaleCases) {
    SCOPED_TRACE(c.Name);
    StartServer(HighDpiScreen(c.Render, c.MitShm));
    SetResources(probe_, c.Resources);
    OwnXSettings(probe_, c.XSettings);
    ScopedVariable gdkScale("GDK_SCALE", c.GdkScale);
    StartProgram(nullptr, "C", c.Arguments);
    ExpectScaledWindow(c.Scale);
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(), 0);
    // A server without XRender gets the same picture and one warning.
    const bool warned = program_.Stderr.find("(no XRender)") != std::string::npos;
    EXPECT_EQ(warned, !c.Render && c.Scale > 1) << program_.Stderr;
  }
}

// A 5760 x 2160 screen of two monitors side by side, a 1920 x 1080 one on the left and a
// 3840 x 2160 one on the right, of the widths in millimetres each case gives.
constexpr int RightMonitorX = 1920;

// Where the desktop's settings say nothing, the window takes the scale of the monitor it opens
// on, the one under the pointer, from that monitor's own size, when the monitors' differ.
TEST_F(LinuxScaleTest, TheWindowTakesItsMonitorsScaleWhereTheMonitorsDiffer) {
  struct MonitorCase {
    const char* Name;
    int LeftWidthMm;   // 508: 96 dots per inch; 254: 192
    int RightWidthMm;  // 508: 192 dots per inch; 1016: 96
    int PointerX;      // on the monitor the window is to open on
    const char* Resources;
    int Scale;
  };
  const MonitorCase cases[] = {
      {"opened on the 192 dpi monitor", 508, 508, RightMonitorX + 10, "", 2},
      {"opened on the 96 dpi one beside it", 508, 508, 10, "", 1},
      {"two 192 dpi monitors say no more than one screen", 254, 508, RightMonitorX + 10, "", 1},
      {"Xft.dpi 96 over the monitor's own", 508, 508, RightMonitorX + 10, "Xft.dpi:\t96\n", 1},
  };
  for (const MonitorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    XvfbOptions options = HighDpiScreen();
    options.Width = RightMonitorX + HighDpiScreenWidth;
    StartServer(options);
    SetMonitors(probe_, {{"LEFT", 0, 0, RightMonitorX, 1080, c.LeftWidthMm, c.LeftWidthMm * 9 / 16},
                         {"RIGHT", RightMonitorX, 0, HighDpiScreenWidth, HighDpiScreenHeight,
                          c.RightWidthMm, c.RightWidthMm * 9 / 16}});
    SetResources(probe_, c.Resources);
    MovePointer(probe_, 0, c.PointerX, 10);
    StartProgram(nullptr, "C", {});
    int x = 0, y = 0;
    ReadRootPosition(probe_, window_, &x, &y);
    EXPECT_EQ(x >= RightMonitorX, c.PointerX >= RightMonitorX) << "the window at " << x;
    ExpectScaledWindow(c.Scale);
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}

#ifdef VENDRASIL_WINE_TESTS
// Windows' scale is the display's dots per inch, LogPixels in the prefix's registry; each case
// sets it and the prefix is given back its 96 after.
class WineScaleTest : public ScaledWindowTest,
                      public testing::WithParamInterface<const ProgramKind*> {
 protected:
  void SetUp() override {
    kind_ = GetParam();
    ScaledWindowTest::SetUp();
  }
  void TearDown() override {
    ScaledWindowTest::TearDown();
    EXPECT_TRUE(SetWineDotsPerInch(96));
  }
};

INSTANTIATE_TEST_SUITE_P(Wine, WineScaleTest, testing::Values(&WindowsProgramUnderWine), KindName);

TEST_P(WineScaleTest, TheWindowIsTheProgramsPixelsInBlocksOfTheDisplaysScale) {
  struct WineCase {
    const char* Name;
    int DotsPerInch;
    std::vector<std::string> Arguments;
    int Scale;
  };
  const WineCase cases[] = {
      {"LogPixels 192", 192, {}, 2},
      {"--scale=1 over LogPixels 192: the window of a plain display", 192, {"--scale=1"}, 1},
  };
  for (const WineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartServer(HighDpiScreen());
    ASSERT_TRUE(SetWineDotsPerInch(c.DotsPerInch));
    StartProgram(nullptr, "C", c.Arguments);
    ExpectScaledWindow(c.Scale);
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}

// Sends the program's window what Windows sends when it moves to a monitor of another scale,
// from `from` dots per inch to `to`, and waits until the window has handled it.
void SendDpiChanged(const std::string& display, int from, int to) {
  LaunchedProgram sender;
  ASSERT_TRUE(LaunchWine(&sender,
                         {VENDRASIL_SEND_DPI_CHANGED, std::to_string(from), std::to_string(to)},
                         display.c_str(), "C"));
  int status = -1;
  EXPECT_TRUE(WaitForExit(&sender, PatientMs, &status));
  EXPECT_EQ(status, 0) << sender.Stderr;
  Kill(&sender);
}

// Wine keeps one scale for all its monitors and so never sends the message Windows sends a
// window that moves to a monitor of another scale: WM_DPICHANGED, with its suggested
// rectangle, comes from a Windows program of the test's. The window follows it there and back,
// unless --scale chose its scale.
TEST_P(WineScaleTest, TheWindowFollowsItsMonitorsNewScaleUnlessTheScaleWasChosen) {
  struct MoveCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Scale;  // at 192 dots per inch
  };
  const MoveCase cases[] = {
      {"moved to a monitor of 192 dots per inch", {}, 2},
      {"--scale=1 keeps its scale", {"--scale=1"}, 1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartServer(HighDpiScreen());
    StartProgram(nullptr, "C", c.Arguments);
    {
      SCOPED_TRACE("opened at 96 dots per inch");
      ExpectScaledWindow(1);
    }
    const int steps[][2] = {{96, 192}, {192, 96}};
    for (const auto& step : steps) {
      SCOPED_TRACE(testing::Message() << "from " << step[0] << " to " << step[1]);
      // Away from the picture again, for a frame in whole blocks: to the window's corner, not
      // off the window, since Wine reports no move of a pointer that leaves its windows and
      // comes back to where it last saw it.
      MovePointer(probe_, window_, 0, 0);
      SendDpiChanged(server_.Name, step[0], step[1]);
      ExpectScaledWindow(step[1] == 192 ? c.Scale : 1);
    }
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}
#endif

}  // namespace
