// A camera's photo on the command line: fitted to the screen's work area, frame included, and
// drawn in the middle of its window; turned upright by its EXIF orientation; a tiny picture in
// a window of the least size; --actual-size keeping the window the picture's own size asks for;
// a large PNG peaking at the memory its particles ask for, not its pixels.
// The photos are made at build time (tests/e2e/make_test_picture.cpp): a gradient with a red
// mark at the top-left corner and a blue one at the bottom-right, as they are meant to be seen.
#include "tests/e2e/program_fixture.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

#ifdef VENDRASIL_WINE_TESTS
#include "tests/e2e/wine_program.h"
#endif

namespace {

const std::string Photos = VENDRASIL_PHOTOS;
constexpr int XvfbScreenWidth = 1920;
constexpr int XvfbScreenHeight = 1080;

bool IsRed(uint32_t p) { return (p >> 16 & 0xFF) > 170 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90; }
bool IsBlue(uint32_t p) {
  return (p >> 16 & 0xFF) < 90 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) > 170;
}

// Where the particles are: the box around every pixel that is not the background, and the
// marks' pixels in each half of it.
struct Drawn {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int RedTopLeft = 0, RedElsewhere = 0, BlueBottomRight = 0, BlueElsewhere = 0;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};

Drawn ReadDrawn(const Screenshot& shot) {
  Drawn drawn;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      if (shot.At(x, y) == BackgroundColour) continue;
      drawn.Left = std::min(drawn.Left, x);
      drawn.Right = std::max(drawn.Right, x);
      drawn.Top = std::min(drawn.Top, y);
      drawn.Bottom = std::max(drawn.Bottom, y);
    }
  }
  const int middleX = (drawn.Left + drawn.Right) / 2;
  const int middleY = (drawn.Top + drawn.Bottom) / 2;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      const uint32_t pixel = shot.At(x, y);
      const bool topLeft = x < middleX && y < middleY;
      const bool bottomRight = x > middleX && y > middleY;
      if (IsRed(pixel)) ++(topLeft ? drawn.RedTopLeft : drawn.RedElsewhere);
      if (IsBlue(pixel)) ++(bottomRight ? drawn.BlueBottomRight : drawn.BlueElsewhere);
    }
  }
  return drawn;
}

// Once a frame is on the screen: the corners show the background, not the runtime's black.
bool FrameShown(const Screenshot& shot) {
  return shot.Width > 0 && shot.At(0, 0) == BackgroundColour &&
         shot.At(shot.Width - 1, shot.Height - 1) == BackgroundColour;
}

// Once the whole picture is on the screen: its bottom-right mark has landed too.
bool PictureShown(const Screenshot& shot) {
  return FrameShown(shot) && std::count_if(shot.Pixels.begin(), shot.Pixels.end(), IsBlue) > 500;
}

// Asks the window manager how large its frame around a new window would be; true once it says.
// openbox names itself a moment before it answers such requests, and the program asks only
// once, before its window exists, so the tests wait for the answers to come.
bool ManagerAnswersFrameRequests(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  const bool answered =
      WaitUntil([&] { return ReadLongs(display, window, "_NET_FRAME_EXTENTS").size() == 4; }, 500);
  XDestroyWindow(display, window);
  XSync(display, False);
  return answered;
}

struct PhotoCase {
  const char* Name;
  const char* File;
  bool Portrait;  // as shown
  bool TurnedByExif;
  // Without a window manager, where the whole screen is the room.
  int Width;
  int Height;
  const char* Particles;
};

// 4032 x 3024 (or turned, 3024 x 4032) into 1920 x 1080: the half-size copy is at most
// 548 wide (3.5 x 548 = 1918) and 432 high (2.5 x 432 = 1080), the aspect kept.
const PhotoCase PhotoCases[] = {
    {"a landscape phone photo", "phone-4032x3024.jpg", false, false, 1918, 1028, "225,228"},
    {"the same photo stored turned, EXIF orientation 6", "phone-4032x3024-orientation-6.jpg", true,
     true, 1134, 1080, "139,968"},
};

class PhotoTest : public EachProgram {
 protected:
  void StartOnFullHd(bool withManager) {
    XvfbOptions options;
    options.Width = XvfbScreenWidth;
    options.Height = XvfbScreenHeight;
    StartServer(options);
    if (!withManager) return;
    StartWindowManager();
    ASSERT_TRUE(WaitUntil([&] { return ManagerAnswersFrameRequests(probe_); }));
  }

  // The photo fits the screen, frame included, tightly on one side; it is drawn in the middle
  // of the window, upright, in the shape it is shown in.
  void ExpectFittedAndUpright(const PhotoCase& c, bool withManager) {
    StartProgram(nullptr, "C", {Photos + "/" + c.File});
    int width = 0;
    int height = 0;
    ReadClientSize(probe_, window_, &width, &height);
    std::vector<long> frame = ReadLongs(probe_, window_, "_NET_FRAME_EXTENTS");
    if (!withManager || frame.size() != 4) frame = {0, 0, 0, 0};
    const int framedWidth = width + static_cast<int>(frame[0] + frame[1]);
    const int framedHeight = height + static_cast<int>(frame[2] + frame[3]);
    EXPECT_LE(framedWidth, XvfbScreenWidth);
    EXPECT_LE(framedHeight, XvfbScreenHeight);
    // One more pixel of the half-size copy would pass the screen on one side. (Wine draws the
    // Windows frame inside the window it makes, so the frame is not known here.)
    EXPECT_TRUE(kind_->UnderWine || XvfbScreenWidth - framedWidth < 4 ||
                XvfbScreenHeight - framedHeight < 3)
        << framedWidth << " x " << framedHeight;
    if (!withManager && !kind_->UnderWine) {
      EXPECT_EQ(width, c.Width);
      EXPECT_EQ(height, c.Height);
      const std::string caption = ReadUtf8Caption(probe_, window_);
      EXPECT_EQ(caption.rfind(std::string(CaptionPrefix) + "#Particles: " + c.Particles + " ", 0),
                0u)
          << caption;
    }

    const Screenshot shot = ShotWhen(PictureShown);
    SaveArtifact(shot, std::string("photo-") + kind_->Name + "-" + c.File +
                           (withManager ? "-managed" : "") + ".png");
    const Drawn drawn = ReadDrawn(shot);
    // The particles wobble and drift a few tens of pixels around their homes.
    EXPECT_NEAR((drawn.Left + drawn.Right) / 2, width / 2, 80);
    EXPECT_NEAR((drawn.Top + drawn.Bottom) / 2, height / 2, 80);
    // Wine's GDI+ reports no EXIF property of a JPEG file (GdipGetPropertyItemSize gives
    // PropertyNotFound); the program then reads the file's own, so the photo is upright there
    // too.
    EXPECT_EQ(drawn.Height() > drawn.Width(), c.Portrait)
        << drawn.Width() << " x " << drawn.Height();
    EXPECT_GT(drawn.RedTopLeft, 500);
    EXPECT_LT(drawn.RedElsewhere, drawn.RedTopLeft / 10);
    EXPECT_GT(drawn.BlueBottomRight, 500);
    EXPECT_LT(drawn.BlueElsewhere, drawn.BlueBottomRight / 10);
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
};

INSTANTIATE_TEST_SUITE_P(Linux, PhotoTest, testing::Values(&LinuxProgram), KindName);
#ifdef VENDRASIL_WINE_TESTS
INSTANTIATE_TEST_SUITE_P(Wine, PhotoTest, testing::Values(&WindowsProgramUnderWine), KindName);
#endif

TEST_P(PhotoTest, APhonePhotoFitsTheScreenUprightInTheMiddle) {
  for (const PhotoCase& c : PhotoCases) {
    SCOPED_TRACE(c.Name);
    StartOnFullHd(false);
    ExpectFittedAndUpright(c, false);
  }
}

// Under Wine the Windows frame is drawn by Wine inside the window, whatever the manager does:
// the Linux program alone.
class ManagedPhotoTest : public PhotoTest {};

INSTANTIATE_TEST_SUITE_P(Linux, ManagedPhotoTest, testing::Values(&LinuxProgram), KindName);

TEST_P(ManagedPhotoTest, APhonePhotoFitsUnderAWindowManagerFrameIncluded) {
  for (const PhotoCase& c : PhotoCases) {
    SCOPED_TRACE(c.Name);
    StartOnFullHd(true);
    ExpectFittedAndUpright(c, true);
  }
}

class PictureSizeTest : public ProgramOnServer {};

// A picture whose window would be 4 x 2 gets the least window, its one particle in the middle.
TEST_F(PictureSizeTest, ATinyPictureGetsTheLeastWindow) {
  StartServer();
  StartProgram(nullptr, "C", {Photos + "/tiny-2x2.jpg"});
  int width = 0;
  int height = 0;
  ReadClientSize(probe_, window_, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  const std::string caption = ReadUtf8Caption(probe_, window_);
  EXPECT_EQ(caption.rfind(std::string(CaptionPrefix) + "#Particles: 1 ", 0), 0u) << caption;
  const Screenshot shot = ShotWhen([](const Screenshot& s) {
    return FrameShown(s) && std::any_of(s.Pixels.begin(), s.Pixels.end(),
                                        [](uint32_t p) { return p != BackgroundColour; });
  });
  const Drawn drawn = ReadDrawn(shot);
  EXPECT_NEAR(drawn.Left, 159, 40);
  EXPECT_NEAR(drawn.Top, 119, 40);
  SendCloseRequest(probe_, window_);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

// 1200 x 900 asks for a 2100 x 1125 window: fitted into the default 1280 x 1024 screen, and
// kept as it is with --actual-size (X opens a window larger than the screen), centred on the
// screen so that the picture's middle, not the grey around it, is what the screen shows.
TEST_F(PictureSizeTest, ActualSizeKeepsTheWindowThePictureAsksFor) {
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    bool Fitted;
  } runs[] = {
      {"fitted", {Photos + "/photo-1200x900.jpg"}, true},
      {"--actual-size", {"--actual-size", Photos + "/photo-1200x900.jpg"}, false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    StartServer();
    StartProgram(nullptr, "C", run.Arguments);
    int width = 0;
    int height = 0;
    ReadClientSize(probe_, window_, &width, &height);
    const std::string caption = ReadUtf8Caption(probe_, window_);
    if (run.Fitted) {
      EXPECT_LE(width, 1280);
      EXPECT_LE(height, 1024);
      EXPECT_GE(width, 1277);
    } else {
      EXPECT_EQ(width, 2100);
      EXPECT_EQ(height, 1125);
      EXPECT_EQ(caption.rfind(std::string(CaptionPrefix) + "#Particles: 270,000 ", 0), 0u)
          << caption;
      const Window root = DefaultRootWindow(probe_);
      int left = 0;
      int top = 0;
      Window child = None;
      XTranslateCoordinates(probe_, window_, root, 0, 0, &left, &top, &child);
      EXPECT_EQ(left, (1280 - 2100) / 2);
      EXPECT_EQ(top, (1024 - 1125) / 2);
      // The screen's middle shows the picture's: particles, not the background.
      EXPECT_TRUE(WaitUntil([&] {
        const Screenshot screen = TakeScreenshot(probe_, root);
        return screen.Width == 1280 && screen.At(640, 512) != BackgroundColour;
      }));
    }
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}

// A panel's window manager names the work area the screen less its panels: the photo fits that.
TEST_F(PictureSizeTest, APhonePhotoFitsTheWorkAreaThePanelsLeave) {
  XvfbOptions options;
  options.Width = XvfbScreenWidth;
  options.Height = XvfbScreenHeight;
  StartServer(options);
  // Two desktops, the current the second: a 40-pixel panel at its top, 1000 pixels left.
  const std::vector<long> areas = {0, 0, 1920, 1080, 0, 40, 1920, 1000};
  const std::vector<long> current = {1};
  const Window root = DefaultRootWindow(probe_);
  XChangeProperty(probe_, root, XInternAtom(probe_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(areas.data()),
                  static_cast<int>(areas.size()));
  XChangeProperty(probe_, root, XInternAtom(probe_, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(current.data()), 1);
  XSync(probe_, False);
  StartProgram(nullptr, "C", {Photos + "/phone-4032x3024.jpg"});
  int width = 0;
  int height = 0;
  ReadClientSize(probe_, window_, &width, &height);
  // The half-size copy is at most 400 high (2.5 x 400 = 1000): 533 x 400, the aspect kept.
  EXPECT_EQ(width, 1866);
  EXPECT_EQ(height, 1000);
  SendCloseRequest(probe_, window_);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

// More than the imaging service holds, but a reduced decoding of it fits the screen: shown
// fitted; at its actual size it is refused before any window, as too large to hold. The
// embedded 8194 x 8194 picture cannot be decoded whole; the 30000 x 8952 file decodes, but its
// half-size copy cannot be held.
TEST_F(PictureSizeTest, APictureTooLargeToHoldIsShownFittedAndRefusedAtActualSize) {
  const struct {
    const char* Name;
    const char* Program;
    std::vector<std::string> Arguments;
    std::string Shown;
  } cases[] = {
      {"the embedded 8194 x 8194", VENDRASIL_HUGE_PICTURE_PROGRAM, {}, "the embedded picture"},
      {"a 30000 x 8952 file",
       ProgramPath,
       {Photos + "/plain-30000x8952.jpg"},
       Photos + "/plain-30000x8952.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    StartServer();
    StartProgram(c.Program, "C", c.Arguments);
    int width = 0;
    int height = 0;
    ReadClientSize(probe_, window_, &width, &height);
    EXPECT_LE(width, 1280);
    EXPECT_LE(height, 1024);
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);

    XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureNotifyMask);
    XSync(probe_, True);
    std::vector<std::string> actualSize{"--actual-size"};
    actualSize.insert(actualSize.end(), c.Arguments.begin(), c.Arguments.end());
    ASSERT_TRUE(LinuxProgram.Start(&program_, c.Program, actualSize, server_.Name.c_str(), "C"));
    EXPECT_EQ(ExitStatusWithin(), 1);
    const std::string line = "vendrasil: " + c.Shown + ": it is too large to hold: ";
    EXPECT_EQ(program_.Stderr.rfind(line, 0), 0u) << program_.Stderr;
    XSync(probe_, False);
    XEvent event;
    EXPECT_FALSE(XCheckTypedEvent(probe_, CreateNotify, &event)) << "a window was made";
  }
}

// The largest a photo's peak memory may be against the default picture's, for as many
// particles: the benchmark's target is 1.5 (bench/photo_start_up.sh); an allocator's arenas
// vary from run to run, so the test's bound has room above it. A PNG decoded whole before it
// is scaled (twice its 192 MB of pixels) is far past it.
constexpr double MostPeakPerParticleRatio = 2.0;

// A large PNG made at test time is decoded reduced as its rows come: the peak memory of the
// whole run, its decoding process's included, keeps to what the default picture's peak gives
// for as many particles.
TEST_F(PictureSizeTest, ALargePngPeaksAsItsParticlesAskNotAsItsPixels) {
  const TemporaryFolder folder("vendrasil-large-png");
  ASSERT_FALSE(folder.Path().empty());
  const std::string png = folder.Path() + "/photo-8000x6000.png";
  LaunchedProgram maker;
  ASSERT_TRUE(Launch(&maker, VENDRASIL_MAKE_TEST_PICTURE,
                     LaunchOptions{{"8000", "6000", png, "photo", "1"}, "", true, "", {}}));
  int made = -1;
  ASSERT_TRUE(WaitForExit(&maker, 10 * PatientMs, &made));
  ASSERT_EQ(made, 0) << maker.Stderr;

  XvfbOptions options;
  options.Width = XvfbScreenWidth;
  options.Height = XvfbScreenHeight;
  struct Run {
    std::vector<std::string> Arguments;
    long Particles = 0;
    long PeakKb = 0;
  } runs[] = {{{}}, {{png}}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.Arguments.empty() ? "the default picture" : png);
    StartServer(options);
    StartProgram(nullptr, "C", run.Arguments);
    run.Particles = CaptionParticleCount(ReadUtf8Caption(probe_, window_));
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
    run.PeakKb = program_.PeakKilobytes;
  }
  ASSERT_GT(runs[0].PeakKb, 0);
  ASSERT_GT(runs[0].Particles, 0);
  const double bound = MostPeakPerParticleRatio * static_cast<double>(runs[0].PeakKb) *
                       static_cast<double>(runs[1].Particles) /
                       static_cast<double>(runs[0].Particles);
  EXPECT_LE(static_cast<double>(runs[1].PeakKb), bound)
      << "the default picture peaked at " << runs[0].PeakKb << " KiB for " << runs[0].Particles
      << " particles, the PNG at " << runs[1].PeakKb << " KiB for " << runs[1].Particles;
}

}  // namespace
