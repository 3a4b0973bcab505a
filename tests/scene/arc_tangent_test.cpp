// The law's arc tangent on every path this CPU offers: the same bits as the one-lane path for
// every pair, special values included; C's values on the axes, at the zeros and infinities;
// and within 3 units in the last place of the exact angle (MPFR's, to 96 bits) over millions
// of pairs; the worst found is 2.48.
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "scene/arc_tangent.h"
#include "scene/fast_trig.h"
#include "scene/step_paths.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Smallest = std::numeric_limits<double>::denorm_min();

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
  const double values[] = {0.0,
                           -0.0,
                           Smallest,
                           -Smallest,
                           3 * Smallest,
                           -1e-310,
                           1e-300,
                           -1e-300,
                           0.5,
                           -0.5,
                           1.0,
                           -1.0,
                           3.0,
                           -4.0,
                           923.5,
                           -660.0,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           Inf,
                           -Inf,
                           NaN,
                           -NaN};
  Pairs pairs;
  for (double y : values) {
    for (double x : values) pairs.Add(y, x);
  }
  return pairs;
}

// Differences of positions as the step forms them, ratios near the argument reduction's turning
// point tan(pi/8) and near the diagonal, and pairs spread over every magnitude.
Pairs RandomPairs(size_t count) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> onScreen(-2000.0, 2000.0);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> nearby(-1e-6, 1e-6);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  Pairs pairs;
  for (size_t i = 0; i < count; ++i) {
    const double x = onScreen(random);
    switch (i % 4) {
      case 0: pairs.Add(onScreen(random), x); break;
      case 1: pairs.Add(x * (TanEighthTurn + nearby(random)), unit(random) < 0 ? x : -x); break;
      case 2: pairs.Add(x * (1.0 + nearby(random)), unit(random) < 0 ? x : -x); break;
      default:
        pairs.Add(std::ldexp(unit(random), exponent(random)),
                  std::ldexp(unit(random), exponent(random)));
        break;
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
    SCOPED_TRACE(set.Name);
    const Pairs pairs = set.Make();
    const std::vector<double> expected = AnglesOn(StepPath::Scalar, pairs);
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(std::bit_cast<uint64_t>(expected[i]),
                std::bit_cast<uint64_t>(ArcTangent(pairs.Ys[i], pairs.Xs[i])))
          << i;
    }
    for (StepPath path : StepPathsOnThisMachine()) {
      const std::vector<double> angles = AnglesOn(path, pairs);
      for (size_t i = 0; i < angles.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>(angles[i]), std::bit_cast<uint64_t>(expected[i]))
            << "on the " << StepPathName(path) << " path: atan2(" << pairs.Ys[i] << ", "
            << pairs.Xs[i] << ")";
      }
    }
  }
}

// atan2 in MPFR at a chosen precision, rounded to nearest.
class ExactArcTangent {
 public:
  explicit ExactArcTangent(mpfr_prec_t precision) {
    mpfr_inits2(precision, Angle, Y, X, static_cast<mpfr_ptr>(nullptr));
  }
  ~ExactArcTangent() { mpfr_clears(Angle, Y, X, static_cast<mpfr_ptr>(nullptr)); }
  ExactArcTangent(const ExactArcTangent&) = delete;
  ExactArcTangent& operator=(const ExactArcTangent&) = delete;

  // The angle, rounded to nearest double.
  double Rounded(double y, double x) {
    Compute(y, x);
    return mpfr_get_d(Angle, MPFR_RNDN);
  }
  // |angle - exact| in units in the last place of the exact angle's double (the smallest
  // subnormal's below the normal range).
  double UlpError(double angle, double y, double x) {
    Compute(y, x);
    const double nearest = mpfr_get_d(Angle, MPFR_RNDN);
    const double magnitude = std::fabs(nearest);
    const double ulp = magnitude < std::numeric_limits<double>::min()
                           ? Smallest
                           : std::nextafter(magnitude, Inf) - magnitude;
    mpfr_sub_d(Angle, Angle, angle, MPFR_RNDN);
    return std::fabs(mpfr_get_d(Angle, MPFR_RNDN)) / ulp;
  }

 private:
  void Compute(double y, double x) {
    mpfr_set_d(Y, y, MPFR_RNDN);
    mpfr_set_d(X, x, MPFR_RNDN);
    mpfr_atan2(Angle, Y, X, MPFR_RNDN);
  }
  mpfr_t Angle, Y, X;
};

// On the axes, at signed zeros and infinities the angle is C's (MPFR follows C's special
// values) bit for bit; NaN in either argument gives the quiet NaN, whatever its sign and payload. Elsewhere the bound of the next test.
TEST(ArcTangentTest, SpecialValuesAreThoseOfC) {
  ExactArcTangent exact(53);
  const Pairs pairs = SpecialPairs();
  for (size_t i = 0; i < pairs.Ys.size(); ++i) {
    const double y = pairs.Ys[i];
    const double x = pairs.Xs[i];
    const double angle = ArcTangent(y, x);
    if (std::isnan(y) || std::isnan(x)) {
      EXPECT_EQ(std::bit_cast<uint64_t>(angle), std::bit_cast<uint64_t>(NaN))
          << "atan2(" << y << ", " << x << ")";
    } else if (y == 0.0 || x == 0.0 || std::isinf(y) || std::isinf(x)) {
      EXPECT_EQ(std::bit_cast<uint64_t>(angle), std::bit_cast<uint64_t>(exact.Rounded(y, x)))
          << "atan2(" << y << ", " << x << ") = " << angle;
    }
  }
}

TEST(ArcTangentTest, WithinThreeUnitsInTheLastPlace) {
  ExactArcTangent exact(96);
  Pairs pairs = RandomPairs(2'000'000);
  const Pairs special = SpecialPairs();
  for (size_t i = 0; i < special.Ys.size(); ++i) pairs.Add(special.Ys[i], special.Xs[i]);
  double worst = 0.0;
  size_t worstIndex = 0;
  for (size_t i = 0; i < pairs.Ys.size(); ++i) {
    const double y = pairs.Ys[i];
    const double x = pairs.Xs[i];
    if (std::isnan(y) || std::isnan(x)) continue;
    const double error = exact.UlpError(ArcTangent(y, x), y, x);
    if (error > worst) {
      worst = error;
      worstIndex = i;
    }
  }
  std::printf("worst error %.3f ulp, at atan2(%a, %a)\n", worst, pairs.Ys[worstIndex],
              pairs.Xs[worstIndex]);
  RecordProperty("worst_ulp", std::to_string(worst));
  EXPECT_LE(worst, 3.0) << "atan2(" << pairs.Ys[worstIndex] << ", " << pairs.Xs[worstIndex] << ")";
}

}  // namespace
