#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "scene/fast_trig.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double LowestResult = -0.9999999938236029;
constexpr double HalfTurnStart = 6.176397110908723e-9;

// Bit patterns, so that -0.0 and +0.0 differ and no rounding hides a wrong last digit.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

TEST(FastTrigTest, TabulatedAnglesAreBitExact) {
  struct Case {
    const char* Name;
    double Angle;
    double Sin;
    double Cos;
  };
  const Case Cases[] = {
      {"0", 0.0, -0.0, 1.0},
      {"pi/2", Pi / 2, 1.0, HalfTurnStart},
      {"pi", Pi, HalfTurnStart, LowestResult},
      {"3pi/2", 3 * Pi / 2, LowestResult, -0.0},
      {"-pi/2", -Pi / 2, LowestResult, -0.0},
      {"2pi", 2 * Pi, -0.0, 1.0},
      {"1.0", 1.0, 0.8418991499597596, 0.5409985349091941},
      {"-1.0", -1.0, -0.8418991437833625, 0.5409985349091941},
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Bits(FastSin(row.Angle)), Bits(row.Sin)) << FastSin(row.Angle);
    EXPECT_EQ(Bits(FastCos(row.Angle)), Bits(row.Cos)) << FastCos(row.Angle);
  }
}

// Infinities and the quiet NaN of either sign (the one invalid operations produce is negative on
// x86) all give phase 0.
TEST(FastTrigTest, NonFiniteAnglesGivePhaseZero) {
  const double Angles[] = {
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
  };
  for (double angle : Angles) {
    SCOPED_TRACE(angle);
    EXPECT_EQ(Bits(FastSin(angle)), Bits(-0.0));
    EXPECT_EQ(Bits(FastCos(angle)), Bits(1.0));
  }
}

// Over whole turns, both signs: inside the two crests, and off the exact functions by no more
// than the polynomial's own error, which it does reach (so this is not the library sine).
TEST(FastTrigTest, SweepStaysWithinCrestsAndErrorBound) {
  constexpr int Samples = 1 << 20;
  constexpr double From = -6 * Pi;
  constexpr double To = 6 * Pi;
  double largestError = 0.0;
  for (int i = 0; i <= Samples; ++i) {
    const double angle = From + (To - From) * i / Samples;
    const double sine = FastSin(angle);
    const double cosine = FastCos(angle);
    ASSERT_TRUE(sine >= LowestResult && sine <= 1.0) << "FastSin(" << angle << ") = " << sine;
    ASSERT_TRUE(cosine >= LowestResult && cosine <= 1.0) << "FastCos(" << angle << ") = " << cosine;
    largestError = std::max(
        {largestError, std::abs(sine - std::sin(angle)), std::abs(cosine - std::cos(angle))});
  }
  EXPECT_LE(largestError, 6.9785e-4);
  EXPECT_GE(largestError, 6.97e-4);
}

// Beyond 2^20 pi the phase no longer follows the angle; the value stays in range regardless.
TEST(FastTrigTest, HugeAngleNoLongerFollowsTheSine) {
  const double sine = FastSin(3300000.0);
  EXPECT_NEAR(sine, -0.8314, 5e-5);
  EXPECT_TRUE(sine >= LowestResult && sine <= 1.0);
}

TEST(PointDistanceTest, Cases) {
  struct Case {
    double X1, Y1, X2, Y2;
    double Distance;
  };
  constexpr Case Cases[] = {
      {0, 0, 3, 4, 5.0},
      {3, 4, 0, 0, 5.0},
      {400, 200, 400, 300, 100.0},
      {-1, -1, -1, -1, 0.0},                                      // +0.0, not -0.0
      {0, 0, 1e200, 0, std::numeric_limits<double>::infinity()},  // no scaling against overflow
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << row.X1 << ", " << row.Y1 << ") to (" << row.X2 << ", " << row.Y2 << ")");
    EXPECT_EQ(Bits(PointDistance(row.X1, row.Y1, row.X2, row.Y2)), Bits(row.Distance));
  }
}

}  // namespace
