// Input that arrives faster than the program draws frames: the program takes one event and one
// key a frame, so a flood must never crowd out the close request or Esc, cost memory, or stop
// the drawing.
#include <X11/keysym.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/e2e/program_fixture.h"

#ifdef VENDRASIL_WINE_TESTS
#include "tests/e2e/wine_program.h"
#endif

namespace {

// Memory the program may gain under a flood: the queues are fixed in size, so anything beyond
// the allocator's slack is a leak.
constexpr long MostGrowthKilobytes = 4096;

class InputFloodTest : public EachProgram {
 protected:
  void SetUp() override {
    EachProgram::SetUp();
    StartServer();
  }

  void TearDown() override {
    StopInputStream(&motion_);
    StopInputStream(&repeats_);
    EachProgram::TearDown();
  }

  // The resident memory of the process that runs the program (under Wine, Wine's).
  long ProgramKilobytes() { return ResidentKilobytes(kind_->WindowPid(program_)); }

  void StartWatchedProgram() {
    StartProgram();
    StartCaptionWatch(&watch_, probe_, window_);
  }

  // A mouse moving over the whole client area at random, `perSecond` positions a second.
  void StreamMotion(int perSecond) {
    Window window = window_;
    ASSERT_TRUE(
        StartInputStream(&motion_, server_.Name, perSecond, [window](Display* d, long tick) {
          std::minstd_rand random(static_cast<unsigned>(tick) + 1);
          MovePointer(d, window, static_cast<int>(random() % DefaultClientWidth),
                      static_cast<int>(random() % DefaultClientHeight));
        }));
  }

  // Waits until the program has drawn at least `frames` frames in caption intervals that began
  // after the call, so that it has taken whatever was queued before.
  void WaitForFrames(int frames) {
    ASSERT_TRUE(WaitForCaptionUpdates(&watch_, 1, FrameWaitMs)) << "no frames are drawn";
    int drawn = 0;
    while (drawn < frames) {
      ASSERT_TRUE(WaitForCaptionUpdates(&watch_, 1, FrameWaitMs))
          << "the program stopped drawing after " << drawn << " frames";
      drawn += std::max(0, CaptionFrameRate(ReadUtf8Caption(probe_, window_)));
    }
  }

  // Waits for the program to end and returns its exit status (-1 if it does not end); *frames
  // receives the frames it counted in caption intervals that began after the call.
  int ExitStatusCountingFrames(int* frames) {
    *frames = 0;
    bool first = true;
    int status = -1;
    bool ended = WaitUntil([&] {
      if (WaitForExit(&program_, 0, &status)) return true;
      if (WaitForCaptionUpdates(&watch_, 1, 0)) {
        // The first update closes an interval that began before the call.
        if (!first) *frames += std::max(0, CaptionFrameRate(ReadUtf8Caption(probe_, window_)));
        first = false;
      }
      return false;
    });
    EXPECT_TRUE(ended) << "the program did not end; stderr: " << program_.Stderr;
    return status;
  }

  void ExpectPictureDrawn() {
    Screenshot shot = TakeScreenshot(probe_, window_);
    long particles = std::count_if(shot.Pixels.begin(), shot.Pixels.end(),
                                   [](uint32_t pixel) { return pixel != BackgroundColour; });
    if (particles <= 10000) SaveArtifact(shot, "flood.png");
    EXPECT_GT(particles, 10000) << "the picture is not drawn during the flood";
  }

  CaptionWatch watch_;
  InputStream motion_;
  InputStream repeats_;
};

INSTANTIATE_TEST_SUITE_P(Linux, InputFloodTest, testing::Values(&LinuxProgram), KindName);
#ifdef VENDRASIL_WINE_TESTS
INSTANTIATE_TEST_SUITE_P(Wine, InputFloodTest, testing::Values(&WindowsProgramUnderWine), KindName);
#endif

struct CloseCase {
  const char* Name;
  int KeyTaps;     // pressed and released before the close request, as fast as they go
  int MostFrames;  // frames counted after the close request, at most
};

// The queue holds 127 events; the caption's uncounted intervals at both ends cover the rest.
constexpr CloseCase CloseCases[] = {
    {"while the pointer streams motion", 0, 20},
    {"after thousands of key presses and motions", 2000, 127 + 20},
};

TEST_P(InputFloodTest, CloseRequestEndsItWithinAFewFramesOfTheQueuedEvents) {
  for (const CloseCase& c : CloseCases) {
    SCOPED_TRACE(c.Name);
    StartWatchedProgram();
    WaitForFrames(1);
    long before = ProgramKilobytes();
    StreamMotion(1000);
    for (int i = 0; i < c.KeyTaps; ++i) TapKey(probe_, i % 2 == 0 ? XK_a : XK_b);
    WaitForFrames(10);  // by now thousands of motions have arrived
    ExpectPictureDrawn();
    long during = ProgramKilobytes();
    EXPECT_LT(during - before, MostGrowthKilobytes) << "from " << before << " KiB";

    SendCloseRequest(probe_, window_);
    int frames = 0;
    EXPECT_EQ(ExitStatusCountingFrames(&frames), 0);
    EXPECT_LE(frames, c.MostFrames) << "the close request waited behind the flood";
    long motions = StopInputStream(&motion_);
    EXPECT_GT(motions, 1000) << "the pointer barely moved";
  }
}

struct RepeatCase {
  const char* Name;
  int PerSecond;
  // True: the server's own auto-repeat of the held key, which stops at the next key pressed.
  // False: presses injected by the test, which go on after Esc.
  bool ServerRepeat;
  // Under Wine too. Wine turns each X key event into messages through its server, one round
  // trip each, so on a loaded machine 1000 presses a second pile up in Wine's own input queue,
  // ahead of the runtime's key buffer, and Esc waits there.
  bool UnderWine;
};

constexpr RepeatCase RepeatCases[] = {
    {"the server repeating a held key at 60 Hz", 60, true, true},
    {"a key pressed again and again at 1000 Hz", 1000, false, false},
};

TEST_P(InputFloodTest, EscWhileAnotherKeyRepeatsEndsIt) {
  for (const RepeatCase& c : RepeatCases) {
    SCOPED_TRACE(c.Name);
    if (kind_->UnderWine && !c.UnderWine) continue;
    StartWatchedProgram();
    WaitForFrames(1);
    long before = ProgramKilobytes();
    if (c.ServerRepeat) SetKeyRepeat(probe_, 100, 1000 / c.PerSecond);
    PressKey(probe_, XK_a, true);
    if (!c.ServerRepeat) {
      ASSERT_TRUE(StartInputStream(&repeats_, server_.Name, c.PerSecond,
                                   [](Display* d, long) { RepeatKey(d, XK_a); }));
    }
    WaitForFrames(10);
    ExpectPictureDrawn();
    long during = ProgramKilobytes();
    EXPECT_LT(during - before, MostGrowthKilobytes) << "from " << before << " KiB";

    TapKey(probe_, XK_Escape);
    int frames = 0;
    EXPECT_EQ(ExitStatusCountingFrames(&frames), 0);
    EXPECT_LE(frames, 20) << "Esc waited behind the repeats";
    if (!c.ServerRepeat) {
      EXPECT_GT(StopInputStream(&repeats_), 1000) << "the key barely repeated";
    }
    PressKey(probe_, XK_a, false);
  }
}

}  // namespace
