// The real program on a private Xvfb, driven through XTest and read back through Xlib.
// gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/e2e/launched_program.h"
#include "tests/e2e/x_probe.h"
#include "tests/support/xvfb_server.h"

namespace {

constexpr uint32_t kBackground = 0x404040;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The default picture's particles: homes x 330..593, y 198..461 in a 924 x 660 window. With the
// pointer away the field settles ten times its per-frame push and wobble away from home: from
// (-1, -1) the push is 1320 / d (1.7 to 3.5 pixels for these homes) and the wobble at most 4
// across and 5 down, so the picture moves between about 20 pixels up or left and 64 pixels
// right or 44 down over the wobble's period.
struct Box {
  int Left, Top, Right, Bottom;  // inclusive
};
constexpr Box kAlwaysPicture = {400, 250, 570, 435};   // covered at every phase
constexpr Box kReachable = {300, 170, 670, 515};       // no particle ever leaves it
constexpr int kCentreX = 462;                          // the picture's centre at home
constexpr int kCentreY = 330;

int CountInDisk(const Screenshot& shot, int cx, int cy, int radius, bool background) {
  int count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      if ((shot.At(x, y) == kBackground) == background) ++count;
    }
  }
  return count;
}

int DiskArea(int radius) {
  int area = 0;
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) area += (x * x + y * y <= radius * radius);
  return area;
}

bool IsGrey(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) == ((pixel >> 8) & 0xFF) && ((pixel >> 8) & 0xFF) == (pixel & 0xFF);
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override { StartServer(true); }

  void TearDown() override {
    Kill(&program_);
    if (probe_ != nullptr) XCloseDisplay(probe_);
    StopXvfb(&server_);
  }

  void StartServer(bool mitShm) {
    std::string error;
    XvfbOptions options;
    options.Width = kScreenWidth;
    options.Height = kScreenHeight;
    options.MitShm = mitShm;
    ASSERT_TRUE(StartXvfb(&server_, &error, options)) << error;
    probe_ = XOpenDisplay(server_.Name.c_str());
    ASSERT_NE(probe_, nullptr);
    // Xvfb starts with the pointer in the middle of the screen, where the window will be.
    MovePointer(probe_, 0, 0, 0);
  }

  void StartProgram(const char* path = VENDRASIL_PROGRAM, const char* locale = "C") {
    ASSERT_TRUE(Launch(&program_, path, server_.Name.c_str(), locale));
    window_ = FindProgramWindow(probe_, program_.Pid, 10000);
    ASSERT_NE(window_, 0u) << "no window appeared; stderr: " << program_.Stderr;
    // The caption is composed once the window has opened and holds the focus, so keys sent
    // from here on reach it.
    std::string caption = WaitForCaption(probe_, window_, "Vendrasil v1 / ", 5000);
    ASSERT_EQ(caption.rfind("Vendrasil v1 / ", 0), 0u) << caption;
  }

  // Takes screenshots until `ready` holds or `timeoutMs` passes; returns the last one.
  Screenshot ShotWhen(const std::function<bool(const Screenshot&)>& ready, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Screenshot shot;
    do {
      shot = TakeScreenshot(probe_, window_);
      if (ready(shot)) return shot;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } while (std::chrono::steady_clock::now() < deadline);
    return shot;
  }

  int ExitStatusWithin(int timeoutMs) {
    int status = -1;
    EXPECT_TRUE(WaitForExit(&program_, timeoutMs, &status)) << "the program did not end";
    return status;
  }

  XvfbServer server_;
  Display* probe_ = nullptr;
  LaunchedProgram program_;
  Window window_ = 0;
};

TEST_F(ProgramTest, WindowHasTheClientSizeCannotBeResizedAndIsCentred) {
  StartProgram();
  int width = 0, height = 0;
  ReadClientSize(probe_, window_, &width, &height);
  EXPECT_EQ(width, 924);
  EXPECT_EQ(height, 660);
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  ASSERT_TRUE(ReadSizeLimits(probe_, window_, &minW, &minH, &maxW, &maxH));
  EXPECT_EQ(minW, 924);
  EXPECT_EQ(maxW, 924);
  EXPECT_EQ(minH, 660);
  EXPECT_EQ(maxH, 660);
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(probe_, window_, DefaultRootWindow(probe_), 0, 0, &rootX, &rootY, &child);
  EXPECT_EQ(rootX, (kScreenWidth - 924) / 2);
  EXPECT_EQ(rootY, (kScreenHeight - 660) / 2);
}

struct CaptionCase {
  const char* Locale;
  const char* Count;
};

// The thousands separator follows the user's locale; the caption stays valid UTF-8 even
// where the separator is a character of several bytes.
constexpr CaptionCase kCaptionCases[] = {
    {"C", "69,696"},
    {"de_DE.UTF-8", "69.696"},
    {"fr_FR.UTF-8", "69\u202f696"},
};

TEST_F(ProgramTest, CaptionShowsTheParticleCountAndAFrameRateWithinTwoSeconds) {
  for (const CaptionCase& c : kCaptionCases) {
    SCOPED_TRACE(c.Locale);
    StartProgram(VENDRASIL_PROGRAM, c.Locale);
    std::string base = std::string("Vendrasil v1 / #Particles: ") + c.Count + " / FPS: ";
    std::string caption = WaitForLongerCaption(probe_, window_, base.size(), 2000);
    ASSERT_EQ(caption.compare(0, base.size(), base), 0) << caption;
    std::string frames = caption.substr(base.size());
    bool frameCount = !frames.empty() && frames[0] != '0' &&
                      frames.find_first_not_of("0123456789") == std::string::npos;
    ASSERT_TRUE(frameCount) << caption;
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(5000), 0);
  }
}

TEST_F(ProgramTest, CaptionHasALatin1NameBesideTheUtf8One) {
  StartProgram(VENDRASIL_PROGRAM, "C");
  std::string utf8 = WaitForCaption(probe_, window_, "Vendrasil v1 / #Particles: 69,696 / FPS: ", 3000);
  EXPECT_EQ(ReadLatin1Caption(probe_, window_).substr(0, 41), utf8.substr(0, 41));
}

TEST_F(ProgramTest, ShowsThePictureOverTheBackground) {
  StartProgram();
  auto settled = [](const Screenshot& shot) {
    // Until the first frame lands the window shows the runtime's own black.
    if (shot.Width != 924 || shot.Height != 660 || shot.At(5, 5) != kBackground) return false;
    int picture = 0;
    for (int y = kAlwaysPicture.Top; y <= kAlwaysPicture.Bottom; ++y)
      for (int x = kAlwaysPicture.Left; x <= kAlwaysPicture.Right; ++x)
        picture += shot.At(x, y) != kBackground;
    int area = (kAlwaysPicture.Right - kAlwaysPicture.Left + 1) *
               (kAlwaysPicture.Bottom - kAlwaysPicture.Top + 1);
    return picture > area * 9 / 10;
  };
  Screenshot shot = ShotWhen(settled, 5000);
  SavePng(shot, std::string(VENDRASIL_ARTIFACT_DIR) + "/settled_scene.png");
  ASSERT_TRUE(settled(shot)) << "the picture's centre is not covered by particles";
  int strays = 0;
  int colours = 0;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      uint32_t p = shot.At(x, y);
      bool reachable = x >= kReachable.Left && x <= kReachable.Right && y >= kReachable.Top &&
                       y <= kReachable.Bottom;
      if (!reachable && p != kBackground) ++strays;
      if (!IsGrey(p)) ++colours;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels other than the background outside the picture's reach";
  EXPECT_EQ(colours, 0) << "a greyscale picture gives grey particles only";
}

TEST_F(ProgramTest, ParticlesFleeThePointerComeCloseWhileTheLeftButtonIsHeldAndReturn) {
  StartProgram();
  const int area = DiskArea(40);
  // Far from the pointer's reach the hole is at least 90 pixels wide at every wobble phase.
  MovePointer(probe_, window_, kCentreX, kCentreY);
  // The particle whose home is the pointer's pixel is at distance 0 there: it stays put rather
  // than flying off, so one dot may remain under the pointer.
  auto empty = [&](const Screenshot& s) {
    return CountInDisk(s, kCentreX, kCentreY, 40, false) <= 4;
  };
  Screenshot fled = ShotWhen(empty, 3000);
  EXPECT_TRUE(empty(fled)) << CountInDisk(fled, kCentreX, kCentreY, 40, false)
                           << " particle pixels stay within 40 pixels of the pointer";
  SavePng(fled, std::string(VENDRASIL_ARTIFACT_DIR) + "/moving_scene.png");

  // A weak push lets some particles within 50 pixels, whatever the phase.
  PressButton(probe_, 1, true);
  auto close = [&](const Screenshot& s) {
    return CountInDisk(s, kCentreX, kCentreY, 50, false) > DiskArea(50) / 20;
  };
  Screenshot held = ShotWhen(close, 3000);
  EXPECT_TRUE(close(held)) << "particles do not come back while the left button is held";
  PressButton(probe_, 1, false);
  Screenshot released = ShotWhen(empty, 3000);
  EXPECT_TRUE(empty(released)) << "releasing the button does not restore the push";

  MovePointer(probe_, 0, 0, 0);
  auto refilled = [&](const Screenshot& s) {
    return CountInDisk(s, kCentreX, kCentreY, 40, false) > area * 9 / 10;
  };
  Screenshot back = ShotWhen(refilled, 5000);
  EXPECT_TRUE(refilled(back)) << "the particles do not return home once the pointer leaves";
}

TEST_F(ProgramTest, EscEndsTheProgramWithStatusZero) {
  StartProgram();
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(5000), 0);
  EXPECT_EQ(program_.Stderr, "");
}

TEST_F(ProgramTest, CloseRequestEndsTheProgramWithStatusZero) {
  StartProgram();
  SendCloseRequest(probe_, window_);
  EXPECT_EQ(ExitStatusWithin(5000), 0);
  EXPECT_EQ(program_.Stderr, "");
}

TEST_F(ProgramTest, OtherKeysDoNotEndTheProgram) {
  StartProgram();
  for (unsigned long key : {XK_a, XK_space, XK_Return, XK_F4, XK_Left}) TapKey(probe_, key);
  int status = 0;
  EXPECT_FALSE(WaitForExit(&program_, 1000, &status)) << "ended with " << status;
}

TEST_F(ProgramTest, LosingTheServerEndsTheProgramWithAMessage) {
  StartProgram();
  WaitForCaption(probe_, window_, "Vendrasil v1", 3000);
  XCloseDisplay(probe_);
  probe_ = nullptr;
  auto lost = std::chrono::steady_clock::now();
  StopXvfb(&server_);
  int status = ExitStatusWithin(3000);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - lost);
  EXPECT_NE(status, 0);
  EXPECT_LT(took.count(), 1500) << "the program noticed the lost server late";
  EXPECT_NE(program_.Stderr.find("vendrasil: "), std::string::npos) << program_.Stderr;
}

TEST_F(ProgramTest, WorksWithoutMitShm) {
  TearDown();
  StartServer(false);
  StartProgram();
  Screenshot shot = ShotWhen(
      [](const Screenshot& s) { return s.Width == 924 && s.At(10, 10) == kBackground; }, 5000);
  EXPECT_EQ(shot.At(10, 10), kBackground);
  EXPECT_EQ(shot.At(923, 659), kBackground);
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(5000), 0);
}

// Start-up failures: one line on stderr, a non-zero status, no window, at once.
struct FailureCase {
  const char* Name;
  const char* Program;
  const char* Display;  // null: DISPLAY unset; "server": the test's own Xvfb
  const char* Message;
};

const FailureCase kFailureCases[] = {
    {"no DISPLAY", VENDRASIL_PROGRAM, nullptr, "DISPLAY"},
    {"no server on the display", VENDRASIL_PROGRAM, ":4093", ":4093"},
    {"a picture that does not decode", VENDRASIL_BAD_PICTURE_PROGRAM, "server", "picture"},
};

TEST_F(ProgramTest, StartUpFailuresEndAtOnceWithOneLine) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.Name);
    bool own = c.Display != nullptr && std::string(c.Display) == "server";
    ASSERT_TRUE(Launch(&program_, c.Program, own ? server_.Name.c_str() : c.Display, "C"));
    pid_t pid = program_.Pid;
    int status = 0;
    ASSERT_TRUE(WaitForExit(&program_, 5000, &status)) << "it did not end";
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "it crashed";
    EXPECT_EQ(FindProgramWindow(probe_, pid, 0), 0u);
    const std::string& err = program_.Stderr;
    EXPECT_EQ(err.rfind("vendrasil: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.Message), std::string::npos) << err;
  }
}

}  // namespace
