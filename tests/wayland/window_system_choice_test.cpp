// The program that carries both window systems chooses one at run time: the one
// --window-system names, else Wayland where WAYLAND_DISPLAY names a compositor it reaches, else
// X11. A real headless sway and a real Xvfb are both there; where the window opens says which
// was chosen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/launched_program.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_properties.h"
#include "tests/support/xvfb_server.h"
#include "tests/wayland/compositor_session.h"

namespace {

constexpr const char* ProgramPath = VENDRASIL_PROGRAM;

enum class Opens { OnWayland, OnX11, Nowhere };

struct Case {
  const char* Name;
  bool WithCompositor;         // WAYLAND_DISPLAY names the running sway
  const char* WaylandDisplay;  // else this WAYLAND_DISPLAY, unset when null
  bool WithXServer;            // DISPLAY names the running Xvfb, else it is unset
  std::vector<std::string> Arguments;
  Opens Expected;
  // Nowhere: what the one line says (after "vendrasil: cannot open the window: ").
  std::vector<std::string> LineNames;
};

// clang-format off
const Case Cases[] = {
    {"a compositor and an X server: Wayland", true, nullptr, true, {}, Opens::OnWayland, {}},
    {"no WAYLAND_DISPLAY: X11", false, nullptr, true, {}, Opens::OnX11, {}},
    {"a WAYLAND_DISPLAY that names nothing: X11", false, "/nonexistent/wayland-9", true, {},
     Opens::OnX11, {}},
    {"--window-system=x11 beside a compositor", true, nullptr, true, {"--window-system=x11"},
     Opens::OnX11, {}},
    {"--window-system=wayland beside an X server alone", false, nullptr, true,
     {"--window-system=wayland"}, Opens::Nowhere,
     {"cannot open the window: cannot connect to the Wayland compositor \"wayland-0\""}},
    {"neither: X11's reason, then Wayland's", false, "/nonexistent/wayland-9", false, {},
     Opens::Nowhere,
     {"cannot open the window: DISPLAY is not set; nor a Wayland compositor: cannot connect to "
      "the Wayland compositor \"/nonexistent/wayland-9\""}},
};
// clang-format on

class WindowSystemChoice : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sway_.Failure(), "");
    std::string error;
    ASSERT_TRUE(StartXvfb(&xvfb_, &error)) << error;
    probe_ = XOpenDisplay(xvfb_.Name.c_str());
    ASSERT_NE(probe_, nullptr);
  }
  void TearDown() override {
    Kill(&program_);
    if (probe_ != nullptr) XCloseDisplay(probe_);
    StopXvfb(&xvfb_);
  }

  LaunchOptions OptionsFor(const Case& c) const {
    LaunchOptions options;
    options.Arguments = c.Arguments;
    options.Locale.push_back('C');  // not = "C", which GCC 12 misreads (-Wrestrict)
    if (c.WithXServer) {
      options.Display = xvfb_.Name;
    } else {
      options.DisplayUnset = true;
    }
    if (c.WithCompositor) {
      options.Environment.emplace_back("WAYLAND_DISPLAY", sway_.SocketPath());
    } else if (c.WaylandDisplay != nullptr) {
      options.Environment.emplace_back("WAYLAND_DISPLAY", c.WaylandDisplay);
    } else {
      options.Environment.emplace_back("WAYLAND_DISPLAY", "");
    }
    return options;
  }

  SwaySession sway_;
  XvfbServer xvfb_;
  Display* probe_ = nullptr;
  LaunchedProgram program_;
};

TEST_F(WindowSystemChoice, OpensTheWindowOnTheWindowSystemItChooses) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Launch(&program_, ProgramPath, OptionsFor(c)));
    if (c.Expected == Opens::Nowhere) {
      int status = -1;
      ASSERT_TRUE(WaitForExit(&program_, PatientMs, &status));
      EXPECT_EQ(status, 1);
      EXPECT_EQ(std::count(program_.Stderr.begin(), program_.Stderr.end(), '\n'), 1)
          << program_.Stderr;
      EXPECT_EQ(program_.Stderr.rfind("vendrasil: cannot open the window: ", 0), 0u)
          << program_.Stderr;
      for (const std::string& name : c.LineNames) {
        EXPECT_NE(program_.Stderr.find(name), std::string::npos) << program_.Stderr;
      }
      continue;
    }
    bool onWayland = false;
    bool onX11 = false;
    WaitUntil([&] {
      onWayland = sway_.FindWindow("vendrasil").Found;
      onX11 = FindProgramWindow(probe_, program_.Pid, 0) != 0;
      return onWayland || onX11 || !IsRunning(&program_);
    });
    ReadStderr(&program_);
    EXPECT_EQ(onWayland, c.Expected == Opens::OnWayland) << program_.Stderr;
    EXPECT_EQ(onX11, c.Expected == Opens::OnX11) << program_.Stderr;
    Stop(&program_, PatientMs);
    // The window is gone before the next case looks for one.
    EXPECT_TRUE(WaitUntil([&] { return !sway_.FindWindow("vendrasil").Found; }));
  }
}

}  // namespace
