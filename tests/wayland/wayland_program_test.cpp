// The real program under real headless compositors: sway, which draws the window's frame
// (xdg-decoration), and weston, which does not (libdecor draws it). Input goes through sway's
// seat (swaymsg, wtype); pixels come back through grim, the caption through sway's tree or
// weston's scene graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/launched_program.h"
#include "tests/support/wait_until.h"
#include "tests/wayland/compositor_session.h"
#include "tests/wayland/program_pixels.h"

namespace {

constexpr const char* ProgramPath = VENDRASIL_PROGRAM;

class ProgramOnWayland : public testing::Test {
 protected:
  void TearDown() override { Kill(&program_); }

  void Launch(const std::string& socket) {
    ASSERT_TRUE(::Launch(&program_, ProgramPath, OnCompositor(socket)));
  }

  int ExitStatusWithin(int timeoutMs = PatientMs) {
    int status = -1;
    if (!WaitForExit(&program_, timeoutMs, &status)) return -1;
    return status;
  }

  LaunchedProgram program_;
};

class ProgramOnSway : public ProgramOnWayland {
 protected:
  // A fresh sway with its pointer in the output's top-left corner, away from where the window
  // opens: a pointer over the new window would push the particles out from the first frame.
  void StartSway(const SwayOptions& options = {}) {
    sway_ = std::make_unique<SwaySession>(options);
    ASSERT_EQ(sway_->Failure(), "");
    ASSERT_EQ(sway_->Swaymsg({"seat", "seat0", "cursor", "set", "0", "0"}), 0);
  }

  // Starts the program on sway and waits until its caption shows a frame rate.
  void StartProgram(const std::string& particles = "69,696") {
    if (sway_ == nullptr) {
      ASSERT_NO_FATAL_FAILURE(StartSway());
    }
    ASSERT_NO_FATAL_FAILURE(Launch(sway_->SocketPath()));
    bool running = WaitUntil([&] {
      window_ = sway_->FindWindow(AppId);
      return IsRunningCaption(window_.Title, particles) || !IsRunning(&program_);
    });
    ReadStderr(&program_);
    ASSERT_TRUE(running && IsRunning(&program_))
        << "no window with a frame rate in its caption (last: \"" << window_.Title
        << "\"); stderr: " << program_.Stderr;
  }

  OutputShot ClientShot() const {
    return ClientArea(sway_->Shot(), window_.ClientX(), window_.ClientY());
  }

  OutputShot ClientShotWhen(const std::function<bool(const OutputShot&)>& ready) const {
    OutputShot shot;
    WaitUntil([&] { return ready(shot = ClientShot()); }, FrameWaitMs);
    return shot;
  }

  void MovePointer(int x, int y) const {
    ASSERT_EQ(
        sway_->Swaymsg({"seat", "seat0", "cursor", "set", std::to_string(window_.ClientX() + x),
                        std::to_string(window_.ClientY() + y)}),
        0);
  }

  void PressButton(bool down) const {
    ASSERT_EQ(sway_->Swaymsg({"seat", "seat0", "cursor", down ? "press" : "release", "button1"}),
              0);
  }

  std::unique_ptr<SwaySession> sway_;
  SwayWindow window_;
};

TEST_F(ProgramOnSway, OpensNativelyAFixedFloatingWindowOfTheClientSizeWithItsCaption) {
  StartProgram();
  EXPECT_EQ(window_.Shell, "xdg_shell") << "the window is not a native Wayland one";
  EXPECT_EQ(window_.Type, "floating_con") << "sway floats a window of fixed size";
  EXPECT_EQ(window_.Client.Width, ClientWidth);
  EXPECT_EQ(window_.Client.Height, ClientHeight);
  // The frame is sway's (xdg-decoration): a title bar as wide as the window.
  EXPECT_GT(window_.TitleBar.Height, 0) << "sway draws no title bar";
  EXPECT_EQ(window_.TitleBar.Width, window_.Rect.Width);
}

TEST_F(ProgramOnSway, ShowsThePictureOverTheBackground) {
  StartProgram();
  OutputShot shot = ClientShotWhen(Settled);
  ASSERT_TRUE(Settled(shot)) << "the picture's centre is not covered by particles";
  int strays = 0;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x)
      strays += !Reachable.Holds(x, y) && shot.At(x, y) != BackgroundColour;
  }
  EXPECT_EQ(strays, 0) << "pixels other than the background outside the picture's reach";
}

TEST_F(ProgramOnSway, ParticlesFleeThePointerComeCloseWhileTheLeftButtonIsHeldAndReturn) {
  StartProgram();
  ASSERT_NO_FATAL_FAILURE(MovePointer(CentreX, CentreY));
  // One particle sits at distance 0 from the pointer and stays put.
  auto empty = [](const OutputShot& s) {
    return s.Width == ClientWidth && ParticlesInDisk(s, CentreX, CentreY, 40) <= 4;
  };
  OutputShot fled = ClientShotWhen(empty);
  EXPECT_TRUE(empty(fled)) << "particles stay within 40 pixels of the pointer";

  ASSERT_NO_FATAL_FAILURE(PressButton(true));
  auto close = [](const OutputShot& s) {
    return s.Width == ClientWidth && ParticlesInDisk(s, CentreX, CentreY, 50) > 7854 / 20;
  };
  EXPECT_TRUE(close(ClientShotWhen(close)))
      << "particles do not come back while the button is held";
  ASSERT_NO_FATAL_FAILURE(PressButton(false));
  EXPECT_TRUE(empty(ClientShotWhen(empty))) << "releasing the button does not restore the push";

  // Off the window the pointer pushes nothing: the picture fills in again.
  ASSERT_NO_FATAL_FAILURE(MovePointer(-window_.ClientX(), -window_.ClientY()));
  EXPECT_TRUE(Settled(ClientShotWhen(Settled)))
      << "the particles do not return once the pointer leaves";
}

TEST_F(ProgramOnSway, EscEndsTheProgramWithStatusZero) {
  StartProgram();
  // wtype makes a keyboard of its own for each key; the program's seat learns of it only as the
  // key comes, so a key may come before the program listens: it is typed until one is taken.
  EXPECT_TRUE(WaitUntil([&] { return sway_->TypeKey("Escape") && !IsRunning(&program_); }));
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

TEST_F(ProgramOnSway, CloseRequestEndsTheProgramWithStatusZero) {
  StartProgram();
  // sway's kill asks the toplevel to close, as its close button would.
  ASSERT_EQ(sway_->Swaymsg({"[app_id=vendrasil]", "kill"}), 0);
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

TEST_F(ProgramOnSway, ACompositorThatDiesEndsItWithOneLineAndStatusOne) {
  StartProgram();
  sway_->Kill();
  EXPECT_EQ(ExitStatusWithin(), 1);
  EXPECT_TRUE(IsLostLine(program_.Stderr)) << program_.Stderr;
}

// On an output of scale 2 the window keeps its logical size and the compositor doubles its
// pixels: the buffer's scale stays 1 (README: Wayland).
TEST_F(ProgramOnSway, KeepsItsLogicalSizeOnAnOutputOfScaleTwo) {
  StartSway({2560, 1600, 2});
  StartProgram();
  EXPECT_EQ(window_.Client.Width, ClientWidth);
  EXPECT_EQ(window_.Client.Height, ClientHeight);
  OutputShot shot;
  WaitUntil(
      [&] {
        shot = ClientArea(sway_->Shot(), window_.ClientX(), window_.ClientY(), 2);
        return Settled(shot);
      },
      FrameWaitMs);
  EXPECT_TRUE(Settled(shot)) << "the picture is not where it lies at scale 1, twice as large";
}

// The picture fit takes the output's size: on an output too small for the default window the
// picture is scaled down until the window and a frame fit.
TEST_F(ProgramOnSway, FitsThePictureToASmallOutput) {
  StartSway({800, 600, 1});
  StartProgram("");
  EXPECT_GT(window_.Client.Width, 0);
  EXPECT_LE(window_.Rect.Width, 800);
  EXPECT_LE(window_.Client.Height + window_.Client.Y, 600 - window_.Rect.Y);
  EXPECT_LT(window_.Client.Width, ClientWidth) << "the window is not made smaller to fit";
}

// Without a compositor to reach, the one line names the one it looked for.
TEST_F(ProgramOnWayland, WithoutACompositorToReachItFailsWithOneLine) {
  struct Case {
    const char* Name;
    const char* Display;  // WAYLAND_DISPLAY, unset when empty
    const char* Named;    // the compositor the line names
  };
  const Case cases[] = {
      {"no WAYLAND_DISPLAY", "", "wayland-0"},
      {"a WAYLAND_DISPLAY that names nothing", "/nonexistent/wayland-9", "/nonexistent/wayland-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Launch(c.Display);
    EXPECT_EQ(ExitStatusWithin(), 1);
    std::string expected = std::string("vendrasil: cannot open the window: cannot connect to the "
                                       "Wayland compositor \"") +
                           c.Named + "\"";
    EXPECT_EQ(program_.Stderr.rfind(expected, 0), 0u) << program_.Stderr;
    EXPECT_EQ(std::count(program_.Stderr.begin(), program_.Stderr.end(), '\n'), 1)
        << program_.Stderr;
  }
}

class ProgramOnWeston : public ProgramOnWayland {
 protected:
  void StartProgram() {
    ASSERT_EQ(weston_.Failure(), "");
    ASSERT_NO_FATAL_FAILURE(Launch(weston_.SocketPath()));
    bool running = WaitUntil([&] {
      window_ = weston_.FindWindow("Vendrasil v1 / ");
      return IsRunningCaption(window_.Title, "69,696") || !IsRunning(&program_);
    });
    ReadStderr(&program_);
    ASSERT_TRUE(running && IsRunning(&program_))
        << "no window with a frame rate in its caption (last: \"" << window_.Title
        << "\"); stderr: " << program_.Stderr;
  }

  WestonSession weston_;
  WestonWindow window_;
};

// weston offers no server-side decorations: libdecor's frame gives the window its title bar
// (with the close button), a sub-surface as wide as the client area right above it.
TEST_F(ProgramOnWeston, DrawsItsOwnFrameWhereTheCompositorDrawsNone) {
  StartProgram();
  EXPECT_EQ(window_.Client.Width, ClientWidth);
  EXPECT_EQ(window_.Client.Height, ClientHeight);
  bool titleBar = false;
  for (const LayoutRect& sub : window_.SubSurfaces) {
    titleBar = titleBar || (sub.X == window_.Client.X && sub.Width == ClientWidth &&
                            sub.Y + sub.Height == window_.Client.Y && sub.Height > 0);
  }
  EXPECT_TRUE(titleBar) << window_.SubSurfaces.size() << " sub-surfaces, none a title bar";
}

TEST_F(ProgramOnWeston, ACompositorThatDiesEndsItWithOneLineAndStatusOne) {
  StartProgram();
  weston_.Kill();
  EXPECT_EQ(ExitStatusWithin(), 1);
  EXPECT_TRUE(IsLostLine(program_.Stderr)) << program_.Stderr;
}

}  // namespace
