// The real program on a private Xvfb, driven through XTest and read back through Xlib.
#include "tests/e2e/program_fixture.h"

#ifdef VENDRASIL_WINE_TESTS
#include "tests/e2e/wine_program.h"
#endif

#include <X11/keysym.h>

#include <algorithm>
#include <string>

namespace {

constexpr int XvfbScreenWidth = 1280;
constexpr int XvfbScreenHeight = 1024;

int DiskArea(int radius) {
  int area = 0;
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) area += (x * x + y * y <= radius * radius);
  return area;
}

bool IsGrey(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) == ((pixel >> 8) & 0xFF) && ((pixel >> 8) & 0xFF) == (pixel & 0xFF);
}

XvfbOptions ScreenOptions() {
  XvfbOptions options;
  options.Width = XvfbScreenWidth;
  options.Height = XvfbScreenHeight;
  return options;
}

// What every build of the program does: the Linux one, and the Windows one under Wine where the
// tests are built for it (tests/e2e/wine.cmake).
class ProgramTest : public EachProgram {
 protected:
  void SetUp() override {
    EachProgram::SetUp();
    StartServer(ScreenOptions());
  }
};

INSTANTIATE_TEST_SUITE_P(Linux, ProgramTest, testing::Values(&LinuxProgram), KindName);
#ifdef VENDRASIL_WINE_TESTS
INSTANTIATE_TEST_SUITE_P(Wine, ProgramTest, testing::Values(&WindowsProgramUnderWine), KindName);
#endif

// What is the Linux build's own: its X connection and its MIT-SHM fallback.
class LinuxProgramTest : public ProgramOnServer {
 protected:
  void SetUp() override {
    ProgramOnServer::SetUp();
    StartServer(ScreenOptions());
  }
};

TEST_P(ProgramTest, WindowHasTheClientSizeCannotBeResizedAndIsCentred) {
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
  ReadRootPosition(probe_, window_, &rootX, &rootY);
  EXPECT_EQ(rootX, (XvfbScreenWidth - 924) / 2);
  EXPECT_EQ(rootY, (XvfbScreenHeight - 660) / 2);
}

struct CaptionCase {
  const char* Locale;
  const char* Count;
  const char* Latin1Count;
  const char* WineCount;  // where Wine's locale data differs from the C library's
};

// The thousands separator follows the user's locale; the caption stays valid UTF-8 even
// where the separator is a character of several bytes.
// WM_NAME carries the same count in Latin-1: the narrow no-break space becomes Latin-1's own.
// Wine takes the user's locale from LC_ALL as well, but its French separator is the no-break
// space, not the narrow one.
constexpr CaptionCase CaptionCases[] = {
    {"C", "69,696", "69,696", "69,696"},
    {"de_DE.UTF-8", "69.696", "69.696", "69.696"},
    {"fr_FR.UTF-8", "69\u202f696",
     "69\xA0"
     "696",
     "69\u00a0696"},
};

TEST_P(ProgramTest, CaptionShowsTheParticleCountAndAFrameRate) {
  for (const CaptionCase& c : CaptionCases) {
    SCOPED_TRACE(c.Locale);
    StartProgram(nullptr, c.Locale);
    const char* count = kind_->UnderWine ? c.WineCount : c.Count;
    std::string base = std::string("Vendrasil v1 / #Particles: ") + count + " / FPS: ";
    std::string caption = WaitForLongerCaption(probe_, window_, base.size(), FrameWaitMs);
    ASSERT_EQ(caption.compare(0, base.size(), base), 0) << caption;
    std::string frames = caption.substr(base.size());
    ASSERT_TRUE(frames[0] != '0' && CaptionFrameRate(caption) > 0) << caption;
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}

// WM_NAME is the Linux runtime's own; under Wine, Wine sets it.
TEST_F(LinuxProgramTest, CaptionHasALatin1NameBesideTheUtf8One) {
  for (const CaptionCase& c : CaptionCases) {
    SCOPED_TRACE(c.Locale);
    StartProgram(ProgramPath, c.Locale);
    std::string base = std::string("Vendrasil v1 / #Particles: ") + c.Count + " / FPS: ";
    std::string latin1 = std::string("Vendrasil v1 / #Particles: ") + c.Latin1Count + " / FPS: ";
    WaitForCaption(probe_, window_, base, FrameWaitMs);
    std::string shown;
    EXPECT_TRUE(WaitUntil(
        [&] {
          shown = ReadLatin1Caption(probe_, window_);
          return shown.compare(0, latin1.size(), latin1) == 0;
        },
        FrameWaitMs))
        << shown;
    TapKey(probe_, XK_Escape);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}

// The picture is checked by where it lies and by its being grey, not pixel by pixel: when it
// halves the picture, Wine's GDI+ may sample where the Linux build and Windows average, so the
// builds' exact colours differ.
TEST_P(ProgramTest, ShowsThePictureOverTheBackground) {
  StartProgram();
  auto settled = [](const Screenshot& shot) {
    if (!WholeFrameShown(shot)) return false;
    int picture = 0;
    for (int y = AlwaysPicture.Top; y <= AlwaysPicture.Bottom; ++y)
      for (int x = AlwaysPicture.Left; x <= AlwaysPicture.Right; ++x)
        picture += shot.At(x, y) != BackgroundColour;
    int area = (AlwaysPicture.Right - AlwaysPicture.Left + 1) *
               (AlwaysPicture.Bottom - AlwaysPicture.Top + 1);
    return picture > area * 9 / 10;
  };
  Screenshot shot = ShotWhen(settled);
  SaveArtifact(shot, "settled_scene.png");
  ASSERT_TRUE(settled(shot)) << "the picture's centre is not covered by particles";
  int strays = 0;
  int colours = 0;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      uint32_t p = shot.At(x, y);
      if (!Reachable.Holds(x, y) && p != BackgroundColour) ++strays;
      if (!IsGrey(p)) ++colours;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels other than the background outside the picture's reach";
  EXPECT_EQ(colours, 0) << "a greyscale picture gives grey particles only";
}

TEST_P(ProgramTest, ParticlesFleeThePointerComeCloseWhileTheLeftButtonIsHeldAndReturn) {
  StartProgram();
  const int area = DiskArea(40);
  // Far from the pointer's reach the hole is at least 90 pixels wide at every wobble phase.
  MovePointer(probe_, window_, CentreX, CentreY);
  // The particle whose home is the pointer's pixel is at distance 0 there: it stays put rather
  // than flying off, so one dot may remain under the pointer.
  auto empty = [&](const Screenshot& s) {
    return CountInDisk(s, CentreX, CentreY, 40, false) <= 4;
  };
  Screenshot fled = ShotWhen(empty);
  EXPECT_TRUE(empty(fled)) << CountInDisk(fled, CentreX, CentreY, 40, false)
                           << " particle pixels stay within 40 pixels of the pointer";
  SaveArtifact(fled, "moving_scene.png");

  // A weak push lets some particles within 50 pixels, whatever the phase.
  PressButton(probe_, 1, true);
  auto close = [&](const Screenshot& s) {
    return CountInDisk(s, CentreX, CentreY, 50, false) > DiskArea(50) / 20;
  };
  Screenshot held = ShotWhen(close);
  EXPECT_TRUE(close(held)) << "particles do not come back while the left button is held";
  PressButton(probe_, 1, false);
  Screenshot released = ShotWhen(empty);
  EXPECT_TRUE(empty(released)) << "releasing the button does not restore the push";

  MovePointer(probe_, 0, 0, 0);
  auto refilled = [&](const Screenshot& s) {
    return CountInDisk(s, CentreX, CentreY, 40, false) > area * 9 / 10;
  };
  Screenshot back = ShotWhen(refilled);
  EXPECT_TRUE(refilled(back)) << "the particles do not return home once the pointer leaves";
}

TEST_P(ProgramTest, EscEndsTheProgramWithStatusZero) {
  StartProgram();
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

TEST_P(ProgramTest, CloseRequestEndsTheProgramWithStatusZero) {
  StartProgram();
  SendCloseRequest(probe_, window_);
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

TEST_P(ProgramTest, OtherKeysDoNotEndTheProgram) {
  StartProgram();
  for (unsigned long key : {XK_a, XK_space, XK_Return, XK_F4, XK_Left}) TapKey(probe_, key);
  CaptionWatch watch;
  StartCaptionWatch(&watch, probe_, window_);
  // The program takes one key a frame. Its caption is set again after each interval of about a
  // second with the frames of that interval; once the intervals that began after the keys have
  // counted ten frames, every key has been taken.
  ASSERT_TRUE(WaitForCaptionUpdates(&watch, 1, FrameWaitMs)) << "no frames are drawn";
  int frames = 0;
  while (frames < 10 && IsRunning(&program_) && WaitForCaptionUpdates(&watch, 1, FrameWaitMs)) {
    frames += std::max(0, CaptionFrameRate(ReadUtf8Caption(probe_, window_)));
  }
  EXPECT_TRUE(IsRunning(&program_)) << "a key other than Esc ended it: " << program_.Stderr;
  EXPECT_GE(frames, 10) << "the program stopped drawing";
}

// The plain XPutImage path: the whole frame lands, not only its first rows.
TEST_F(LinuxProgramTest, WorksWithoutMitShm) {
  XvfbOptions options;
  options.Width = XvfbScreenWidth;
  options.Height = XvfbScreenHeight;
  options.MitShm = false;
  StartServer(options);
  StartProgram();
  Screenshot shot = ShotWhen(WholeFrameShown);
  if (!WholeFrameShown(shot)) SaveArtifact(shot, "without_mit_shm.png");
  EXPECT_TRUE(WholeFrameShown(shot)) << "the frame is not on screen in full";
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
  // Slower copies are a warning, not a failure: one line, and only that one.
  const std::string& err = program_.Stderr;
  EXPECT_EQ(err.rfind("vendrasil: warning: no shared memory", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
