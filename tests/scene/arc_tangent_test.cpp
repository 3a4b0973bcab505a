// The law's arc tangent on every path this CPU offers: the same bits as the one-lane path for
// every pair, special values included, and still the arc tangent, close to the exact one.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "scene/fast_trig.h"
#include "scene/step_paths.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Pairs {
  std::vector<double> Ys, Xs;

  void Add(double y, double x) {
    Ys.push_back(y);
    Xs.push_back(x);
  }
};

// Every ordered pair of values the law may meet or that lie on a branch of the function: signed
// zeros, subnormals, the screen's range, the largest values, infinities and NaN.
Pairs SpecialPairs() {
  const double values[] = {0.0,    -0.0,   std::numeric_limits<double>::denorm_min(),
                           -1e-310, 1e-300, -1e-300,
                           0.5,    -0.5,   1.0,
                           -1.0,   3.0,    -4.0,
                           923.5,  -660.0, 1e300,
                           -1e300, std::numeric_limits<double>::max(), Inf,
                           -Inf,   NaN};
  Pairs pairs;
  for (double y : values) {
    for (double x : values) pairs.Add(y, x);
  }
  return pairs;
}

// Differences of positions as the step forms them, and pairs spread over every magnitude.
Pairs RandomPairs(size_t count) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> onScreen(-2000.0, 2000.0);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-1000, 1000);
  Pairs pairs;
  for (size_t i = 0; i < count; ++i) {
    if (i % 2 == 0) {
      pairs.Add(onScreen(random), onScreen(random));
    } else {
      pairs.Add(std::ldexp(mantissa(random), exponent(random)),
                std::ldexp(mantissa(random), exponent(random)));
    }
  }
  return pairs;
}

// Pair counts that are no multiple of the vector widths, so each path's tail runs too.
const struct {
  const char* Name;
  Pairs (*Make)();
} PairSets[] = {
    {"special values", SpecialPairs},
    {"random pairs", [] { return RandomPairs(400'003); }},
};

std::vector<double> AnglesOn(StepPath path, const Pairs& pairs) {
  std::vector<double> angles(pairs.Ys.size());
  ArcTangentsOn(path, pairs.Ys.data(), pairs.Xs.data(), angles.data(), angles.size());
  return angles;
}

TEST(ArcTangentTest, EveryPathGivesTheBitsOfTheOneLanePath) {
  for (const auto& set : PairSets) {
    const Pairs pairs = set.Make();
    const std::vector<double> expected = AnglesOn(StepPath::Scalar, pairs);
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(std::bit_cast<uint64_t>(expected[i]),
                std::bit_cast<uint64_t>(ArcTangent(pairs.Ys[i], pairs.Xs[i])))
          << set.Name << " " << i;
    }
    for (StepPath path : StepPathsOnThisMachine()) {
      const std::vector<double> angles = AnglesOn(path, pairs);
      for (size_t i = 0; i < angles.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>(angles[i]), std::bit_cast<uint64_t>(expected[i]))
            << set.Name << " on the " << StepPathName(path) << " path: atan2(" << pairs.Ys[i]
            << ", " << pairs.Xs[i] << ")";
      }
    }
  }
}

// Within a few units in the last place of the exact value (long double stands in for it), and
// the C library's result exactly where the function's value is defined by its branches.
TEST(ArcTangentTest, IsTheArcTangentOfOrdinateOverAbscissa) {
  for (const auto& set : PairSets) {
    const Pairs pairs = set.Make();
    const std::vector<double> angles = AnglesOn(StepPath::Scalar, pairs);
    for (size_t i = 0; i < angles.size(); ++i) {
      const double y = pairs.Ys[i];
      const double x = pairs.Xs[i];
      const double libraryAngle = std::atan2(y, x);
      if (std::isnan(libraryAngle)) {
        EXPECT_TRUE(std::isnan(angles[i])) << "atan2(" << y << ", " << x << ")";
        continue;
      }
      if (y == 0.0 || x == 0.0 || std::isinf(y) || std::isinf(x)) {
        EXPECT_EQ(std::bit_cast<uint64_t>(angles[i]), std::bit_cast<uint64_t>(libraryAngle))
            << "atan2(" << y << ", " << x << ")";
        continue;
      }
      const long double exact = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
      const double ulp = std::nextafter(std::fabs(libraryAngle), Inf) - std::fabs(libraryAngle);
      // Results below the smallest normal lose precision in every library: a plain bound there.
      const double allowed = std::fabs(libraryAngle) < std::numeric_limits<double>::min()
                                 ? 4.0 * std::numeric_limits<double>::min()
                                 : 4.0 * ulp;
      EXPECT_LE(std::fabs(static_cast<long double>(angles[i]) - exact), allowed)
          << "atan2(" << y << ", " << x << ") = " << angles[i];
    }
  }
}

}  // namespace
