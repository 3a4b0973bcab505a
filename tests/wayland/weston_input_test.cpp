// The real program on weston with a seat: weston's output is a window on a private Xvfb, whose
// pointer and keyboard are weston's, so the program gets real pointer, button and key events
// from XTest and its frame is read back from the X server. weston draws no frame of its own,
// so the close button a user clicks is the one of libdecor's title bar.
// GoogleTest before Xlib, whose macros (None, Bool) would rename GoogleTest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/launched_program.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_input.h"
#include "tests/support/xvfb_server.h"
#include "tests/wayland/compositor_session.h"
#include "tests/wayland/program_pixels.h"

namespace {

constexpr const char* ProgramPath = VENDRASIL_PROGRAM;
// libdecor's buttons sit at the right end of its title bar, the close button last, each as
// tall as the bar: its middle this far left of the bar's end.
constexpr int CloseButtonFromRight = 12;
// The height of weston's output (tests/wayland/compositor_session.cpp), and the X screen, with
// room beside the output where the pointer leaves it.
constexpr int OutputHeight = 800;
constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 1000;

class ProgramOnWestonWithASeat : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    XvfbOptions screen;
    screen.Width = ScreenWidth;
    screen.Height = ScreenHeight;
    ASSERT_TRUE(StartXvfb(&xvfb_, &error, screen)) << error;
    probe_ = XOpenDisplay(xvfb_.Name.c_str());
    ASSERT_NE(probe_, nullptr);
    // Off where weston's output window opens: a window mapped under the pointer sees no entry.
    MovePointer(probe_, 0, ScreenWidth - 1, ScreenHeight - 1);
    weston_ = std::make_unique<WestonSession>(xvfb_.Name);
    ASSERT_EQ(weston_->Failure(), "");
    ASSERT_NO_FATAL_FAILURE(FindOutput());
    // To the output's bottom-left corner, away from where the window opens, so that the first
    // frames are the picture at rest.
    ASSERT_NO_FATAL_FAILURE(PointTo(5, OutputHeight - 5));
  }

  void TearDown() override {
    Kill(&program_);
    weston_.reset();
    if (probe_ != nullptr) XCloseDisplay(probe_);
    StopXvfb(&xvfb_);
  }

  // Starts the program on weston and waits until its caption shows a frame rate.
  void StartProgram() {
    ASSERT_TRUE(Launch(&program_, ProgramPath, OnCompositor(weston_->SocketPath())));
    bool running = WaitUntil([&] {
      window_ = weston_->FindWindow("Vendrasil v1 / ");
      return IsRunningCaption(window_.Title, "69,696") || !IsRunning(&program_);
    });
    ReadStderr(&program_);
    ASSERT_TRUE(running && IsRunning(&program_))
        << "no window with a frame rate in its caption (last: \"" << window_.Title
        << "\"); stderr: " << program_.Stderr;
  }

  // Waits for weston's output window on the X screen; weston's layout is offset by its place.
  void FindOutput() {
    bool shown = WaitUntil([&] {
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &count) == 0) {
        return false;
      }
      XWindowAttributes attributes{};
      for (unsigned i = 0; i < count; ++i) {
        if (XGetWindowAttributes(probe_, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.height == OutputHeight) {
          outputX_ = attributes.x;
          outputY_ = attributes.y;
          XFree(children);
          return true;
        }
      }
      if (children != nullptr) XFree(children);
      return false;
    });
    ASSERT_TRUE(shown) << "weston shows no output window";
  }

  // Moves the pointer to the output's (x, y) and waits until weston's own pointer is there: the
  // output window takes X's motion only once it has seen the pointer enter, and an entry while
  // weston is still starting is lost, so the pointer enters again until weston has seen it.
  void PointTo(int x, int y) {
    LayoutRect cursor;
    bool there = WaitUntil([&] {
      MovePointer(probe_, 0, ScreenWidth - 1, ScreenHeight - 1);
      MovePointer(probe_, 0, outputX_ + x, outputY_ + y);
      return WaitUntil(
          [&] {
            return weston_->FindCursor(&cursor) && x >= cursor.X && x < cursor.X + cursor.Width &&
                   y >= cursor.Y && y < cursor.Y + cursor.Height;
          },
          1000);
    });
    ASSERT_TRUE(there) << "weston's pointer stays at " << cursor.X << ", " << cursor.Y;
  }

  // A point of the client area on the X screen.
  int ScreenX(int x) const { return outputX_ + window_.Client.X + x; }
  int ScreenY(int y) const { return outputY_ + window_.Client.Y + y; }

  OutputShot ClientShot() const {
    const Screenshot screen = TakeScreenshot(probe_, DefaultRootWindow(probe_));
    OutputShot output{screen.Width, screen.Height, screen.Pixels};
    return ClientArea(output, ScreenX(0), ScreenY(0));
  }

  OutputShot ClientShotWhen(const std::function<bool(const OutputShot&)>& ready) const {
    OutputShot shot;
    WaitUntil([&] { return ready(shot = ClientShot()); }, FrameWaitMs);
    return shot;
  }

  int ExitStatusWithin(int timeoutMs = PatientMs) {
    int status = -1;
    if (!WaitForExit(&program_, timeoutMs, &status)) return -1;
    return status;
  }

  XvfbServer xvfb_;
  Display* probe_ = nullptr;
  std::unique_ptr<WestonSession> weston_;
  LaunchedProgram program_;
  WestonWindow window_;
  int outputX_ = 0;
  int outputY_ = 0;
};

TEST_F(ProgramOnWestonWithASeat, ParticlesFleeThePointerComeCloseWhileTheLeftButtonIsHeld) {
  StartProgram();
  ASSERT_TRUE(Settled(ClientShotWhen(Settled))) << "the picture is not drawn";
  ASSERT_NO_FATAL_FAILURE(PointTo(window_.Client.X + CentreX, window_.Client.Y + CentreY));
  auto empty = [](const OutputShot& s) {
    return s.Width == ClientWidth && ParticlesInDisk(s, CentreX, CentreY, 40) <= 4;
  };
  EXPECT_TRUE(empty(ClientShotWhen(empty))) << "particles stay within 40 pixels of the pointer";
  PressButton(probe_, 1, true);
  auto close = [](const OutputShot& s) {
    return s.Width == ClientWidth && ParticlesInDisk(s, CentreX, CentreY, 50) > 7854 / 20;
  };
  EXPECT_TRUE(close(ClientShotWhen(close)))
      << "particles do not come back while the button is held";
  PressButton(probe_, 1, false);
  EXPECT_TRUE(empty(ClientShotWhen(empty))) << "releasing the button does not restore the push";
}

TEST_F(ProgramOnWestonWithASeat, EscEndsTheProgramWithStatusZero) {
  StartProgram();
  // The key goes to the window that has the keyboard: the one the pointer clicked last.
  ASSERT_NO_FATAL_FAILURE(PointTo(window_.Client.X + CentreX, window_.Client.Y + CentreY));
  PressButton(probe_, 1, true);
  PressButton(probe_, 1, false);
  EXPECT_TRUE(WaitUntil([&] {
    TapKey(probe_, XK_Escape);
    return !IsRunning(&program_);
  }));
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

// The mouse alone ends the program where the compositor draws no frame: libdecor's close button.
TEST_F(ProgramOnWestonWithASeat, LibdecorsCloseButtonEndsTheProgramWithStatusZero) {
  StartProgram();
  const LayoutRect* titleBar = nullptr;
  for (const LayoutRect& sub : window_.SubSurfaces) {
    if (sub.X == window_.Client.X && sub.Width == ClientWidth &&
        sub.Y + sub.Height == window_.Client.Y && sub.Height > 0) {
      titleBar = &sub;
    }
  }
  ASSERT_NE(titleBar, nullptr) << "libdecor drew no title bar";
  ASSERT_NO_FATAL_FAILURE(PointTo(titleBar->X + titleBar->Width - CloseButtonFromRight,
                                  titleBar->Y + titleBar->Height / 2));
  PressButton(probe_, 1, true);
  PressButton(probe_, 1, false);
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

}  // namespace
