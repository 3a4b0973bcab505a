// The real program for about two minutes under random pointer input: the pointer moves over
// and around the window and the left button goes down and up at random. Nothing may leak,
// slow down or fail meanwhile, and Esc still ends it cleanly.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"

namespace {

// The caption counts frames over intervals of about a second: this many make the soak.
constexpr int Intervals = 120;
// Memory is measured from this interval on, once start-up's allocations have settled.
constexpr int SettledInterval = 10;
constexpr long MostSpreadKilobytes = 1024;
constexpr int InputPerSecond = 200;

long Median(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

class SoakTest : public ProgramOnServer {
 protected:
  void SetUp() override {
    ProgramOnServer::SetUp();
    StartServer();
  }

  void TearDown() override {
    StopInputStream(&input_);
    ProgramOnServer::TearDown();
  }

  InputStream input_;
};

TEST_F(SoakTest, RandomPointerInputForTwoMinutes) {
  StartProgram();
  CaptionWatch watch;
  StartCaptionWatch(&watch, probe_, window_);
  Window window = window_;
  // Seeded, so that a failing run can be repeated as it was.
  auto randomInput = [window, random = std::mt19937(20261221), down = false](Display* d,
                                                                             long) mutable {
    // Mostly over the client area, sometimes beyond its edges.
    std::uniform_int_distribution<int> x(-40, DefaultClientWidth + 40);
    std::uniform_int_distribution<int> y(-40, DefaultClientHeight + 40);
    MovePointer(d, window, x(random), y(random));
    if (random() % 20 == 0) {
      down = !down;
      PressButton(d, 1, down);
    }
  };
  ASSERT_TRUE(StartInputStream(&input_, server_.Name, InputPerSecond, randomInput));

  std::vector<int> frames;
  std::vector<long> kilobytes;
  for (int interval = 0; interval < Intervals; ++interval) {
    ASSERT_TRUE(WaitForCaptionUpdates(&watch, 1, FrameWaitMs))
        << "no frame was counted for a while after " << interval
        << " intervals; stderr: " << program_.Stderr;
    ASSERT_TRUE(IsRunning(&program_)) << program_.Stderr;
    frames.push_back(CaptionFrameRate(ReadUtf8Caption(probe_, window_)));
    kilobytes.push_back(ResidentKilobytes(program_.Pid));
  }
  long inputs = StopInputStream(&input_);
  PressButton(probe_, 1, false);
  Screenshot shot = TakeScreenshot(probe_, window_);
  SaveArtifact(shot, "soak_end.png");

  auto settled = kilobytes.begin() + SettledInterval;
  long least = *std::min_element(settled, kilobytes.end());
  long most = *std::max_element(settled, kilobytes.end());
  EXPECT_GT(least, 0);
  EXPECT_LE(most - least, MostSpreadKilobytes)
      << "resident memory went from " << least << " to " << most << " KiB";

  // Steady: the frame rate of the last third holds up against the first third's, measured in
  // the same run on the same machine. Loosely, for a machine whose load changes meanwhile.
  EXPECT_GE(*std::min_element(frames.begin(), frames.end()), 1) << "an interval counted no frame";
  const long third = Intervals / 3;
  long early = Median({frames.begin() + SettledInterval, frames.begin() + SettledInterval + third});
  long late = Median({frames.end() - third, frames.end()});
  EXPECT_GE(late * 4, early) << "the frame rate fell from about " << early << " to " << late;

  std::printf("soak: %d intervals, %ld pointer inputs; resident %ld to %ld KiB after interval %d; "
              "frames a second, median %ld early and %ld late\n",
              Intervals, inputs, least, most, SettledInterval, early, late);

  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "") << "the program reported a problem";
}

}  // namespace
