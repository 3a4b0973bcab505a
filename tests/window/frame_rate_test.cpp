/*
 * Drives the frame counter with a fake clock and reads the captions it sets from the fake window
 * runtime. A frame adds to the count; once enough time has passed since the interval's start, the
 * count is appended to the base caption and starts again from zero.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/fake_window_runtime.h"
#include "window/frame_rate.h"

namespace {

const std::string BaseCaption = "Vendrasil v1 / #Particles: 69,696 / FPS: ";

class FrameRateTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRecordedCaptions();
    // The clock must stand at zero before StartFrameRate, so that the times in the tests are also
    // the time elapsed in the first interval.
    SetFakeClock(0.0);
    StartFrameRate(&Rate);
  }
  // Counts one frame with the clock standing at the given time.
  void CountFrameAt(double seconds) {
    SetFakeClock(seconds);
    CountFrame(&Rate, BaseCaption);
  }

  FrameRate Rate{};
};

TEST_F(FrameRateTest, SixtiethFrameAtOneSixtiethSecondRefreshes) {
  for (int frame = 1; frame <= 59; ++frame) {
    CountFrameAt(frame / 60.0);
  }
  EXPECT_TRUE(RecordedCaptions().empty()) << "refreshed 0.983 s into the interval";
  EXPECT_EQ(Rate.FrameCounter, 59u);
  CountFrameAt(60 / 60.0);
  ASSERT_EQ(RecordedCaptions().size(), 1u);
  EXPECT_EQ(RecordedCaptions()[0], BaseCaption + "60");
  EXPECT_EQ(Rate.FrameCounter, 0u);
}

// The caption shows the number of frames counted, not divided by the elapsed time: one frame in
// 1.5 s gives "1".
TEST_F(FrameRateTest, SingleSlowFrameShowsOne) {
  CountFrameAt(1.5);
  ASSERT_EQ(RecordedCaptions().size(), 1u);
  EXPECT_EQ(RecordedCaptions()[0], BaseCaption + "1");
}

TEST_F(FrameRateTest, ThresholdIsStrictAndNotANumberNeverRefreshes) {
  CountFrameAt(0.99);
  // Comparisons with NaN are false, so no refresh follows, yet the frame is still counted.
  CountFrameAt(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(RecordedCaptions().empty());
  EXPECT_EQ(Rate.FrameCounter, 2u);
}

TEST_F(FrameRateTest, FrameCountIsNotGrouped) {
  for (int frame = 1; frame <= 1233; ++frame) {
    // Spreads 1233 frames up to about 0.9 s, short of a refresh; the frame at 2.0 s is number 1234
    // and triggers it.
    CountFrameAt(frame * (0.9 / 1233));
  }
  CountFrameAt(2.0);
  ASSERT_EQ(RecordedCaptions().size(), 1u);
  EXPECT_EQ(RecordedCaptions()[0], BaseCaption + "1234");
}

TEST_F(FrameRateTest, NextIntervalStartsFromAFreshReadingAfterTheCaption) {
  // The refreshing frame reads 2.0; the reading after the caption is set gives 2.5.
  SetFakeClock(2.0, 0.5);
  CountFrame(&Rate, BaseCaption);
  ASSERT_EQ(RecordedCaptions().size(), 1u);
  EXPECT_EQ(FakeClockReadings(), 2);
  EXPECT_EQ(Rate.IntervalStart, 2.5);
  // 3.48 is 1.48 s after the stale reading but only 0.98 s after the fresh one.
  CountFrameAt(3.48);
  EXPECT_EQ(RecordedCaptions().size(), 1u);
  // 3.5 is 1.0 s after 2.5, and the frame at 3.48 was kept in the count, hence "2".
  CountFrameAt(3.5);
  ASSERT_EQ(RecordedCaptions().size(), 2u);
  EXPECT_EQ(RecordedCaptions()[1], BaseCaption + "2");
}

TEST_F(FrameRateTest, FrameWithoutRefreshReadsTheClockOnce) {
  SetFakeClock(0.5);
  CountFrame(&Rate, BaseCaption);
  EXPECT_EQ(FakeClockReadings(), 1);
}

}  // namespace
