// The runtime's clock: which clock it takes, that its readings never go back, and that the
// counter keeps with CLOCK_MONOTONIC: at once, and at a rate that stays within a millisecond a
// minute (measured over a fraction of a second rather than waited for).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime_clock.h"
#include "tests/platform/clock_checks.h"
#include "window/graphics_window.h"

namespace {

double OffsetFromMonotonic(const CounterClock& clock) {
  return OffsetFromReference([&] { return ReadClock(clock); }, MonotonicSeconds);
}

TEST(RuntimeClockTest, CounterOnlyWhereInvariantAndNotRefusedByTheKernel) {
  struct Case {
    bool Invariant;
    const char* Source;
    bool Trusted;
  };
  constexpr Case Cases[] = {
      {true, "tsc", true},
      {false, "tsc", false},       // the counter's rate changes with power states
      {true, "kvm-clock", false},  // the kernel does not keep time with it
      {true, "hpet", false},
      {true, "", true},  // no /sys to ask: the processor's word stands
      {false, "", false},
  };
  for (const Case& row : Cases) {
    EXPECT_EQ(CounterIsTrusted(row.Invariant, row.Source), row.Trusted)
        << "invariant " << row.Invariant << ", source \"" << row.Source << "\"";
  }
}

TEST(RuntimeClockTest, KernelClockSourceIsTheFilesFirstLine) {
  char path[] = "/tmp/vendrasil-clocksource-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "tsc\n", 4), 4);
  close(fd);
  EXPECT_EQ(KernelClockSource(path), "tsc");
  unlink(path);
  EXPECT_EQ(KernelClockSource(path), "");
}

// The calibration's arithmetic, shared with the Windows clock: a counter or a reference that
// does not move gives no counter clock; the origin is the later pair.
TEST(RuntimeClockTest, ClockFromPairsNeedsBothClocksToAdvance) {
  struct Case {
    const char* Name;
    ClockPair Start;
    ClockPair End;
    bool UsesCounter;
    double SecondsPerTick;
  };
  constexpr Case Cases[] = {
      {"a 1 GHz counter", {1000, 5.0}, {1001000, 5.001}, true, 1e-9},
      {"a counter that stands still", {1000, 5.0}, {1000, 5.001}, false, 0.0},
      {"a counter that went back", {1000, 5.0}, {999, 5.001}, false, 0.0},
      {"a reference that stands still", {1000, 5.0}, {2000, 5.0}, false, 0.0},
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    const CounterClock clock = ClockFromPairs(row.Start, row.End);
    EXPECT_EQ(clock.UsesCounter, row.UsesCounter);
    if (!row.UsesCounter) continue;
    EXPECT_EQ(clock.OriginTicks, row.End.Ticks);
    EXPECT_EQ(clock.OriginSeconds, row.End.Seconds);
    EXPECT_NEAR(clock.SecondsPerTick, row.SecondsPerTick, 1e-15);
  }
}

// Another core's counter may read a little behind the origin: a little earlier, never a time
// in the far future from an unsigned wrap.
TEST(RuntimeClockTest, CounterBehindTheOriginReadsEarlier) {
  const CounterClock clock = ClockFromPairs({1000, 5.0}, {1001000, 5.001});
  EXPECT_DOUBLE_EQ(CounterSeconds(clock, 1001000 - 10), 5.001 - 10e-9);
  EXPECT_DOUBLE_EQ(CounterSeconds(clock, 2001000), 5.002);
}

TEST(RuntimeClockTest, FallbackIsMonotonicClockItself) {
  EXPECT_NEAR(OffsetFromMonotonic(CounterClock{}), 0.0, 1e-3);
}

// SecondsNow as the program reads it, on whichever clock this machine gives it.
TEST(RuntimeClockTest, SecondsNowNeverGoesBackAndAgreesWithMonotonic) {
  std::printf("clock: %s\n", RuntimeClock().UsesCounter ? "time-stamp counter" : "clock_gettime");
  double previous = SecondsNow();
  for (int reading = 0; reading < 1000000; ++reading) {
    const double now = SecondsNow();
    ASSERT_GE(now, previous) << "reading " << reading;
    previous = now;
  }
  EXPECT_NEAR(OffsetFromMonotonic(RuntimeClock()), 0.0, 1e-3);
}

// A millisecond a minute is 16.7 parts per million. The rate error is measured over half a
// second from a fresh calibration and must stay below that.
TEST(RuntimeClockTest, CalibratedCounterDriftsLessThanAMillisecondAMinute) {
  if (!CounterIsTrusted(CpuHasInvariantCounter(), KernelClockSource())) {
    GTEST_SKIP() << "this machine's kernel does not keep time with the counter; the fallback "
                    "is CLOCK_MONOTONIC itself";
  }
  const CounterClock clock = CalibrateCounterClock(0.02);
  ASSERT_TRUE(clock.UsesCounter);
  const double startOffset = OffsetFromMonotonic(clock);
  const double start = MonotonicSeconds();
  usleep(500000);
  const double span = MonotonicSeconds() - start;
  const double drift = OffsetFromMonotonic(clock) - startOffset;
  const double perMinute = drift / span * 60.0;
  EXPECT_LT(std::fabs(perMinute), MostDriftPerMinute)
      << "drift " << drift * 1e6 << " us over " << span << " s";
  EXPECT_LT(std::fabs(startOffset), 1e-4);
}

}  // namespace
