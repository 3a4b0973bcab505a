#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "picture/imaging.h"
#include "scene/fast_trig.h"
#include "scene/particle_field.h"
#include "scene/particle_seeding.h"
#include "tests/scene/allocation_counter.h"
#include "tests/scene/test_picture.h"
#include "tests/support/fake_window_runtime.h"
#include "window/graphics_window.h"

namespace {

constexpr uint32_t Background = 0x40404040;
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// Pixels over plain memory, filled as the window's would be; no window involved.
struct TestSurface {
  std::vector<uint32_t> Pixels;
  PixelView Surface;

  TestSurface(uint32_t width, uint32_t height)
      : Pixels(size_t{width} * height, Background), Surface{Pixels.data(), width, height} {}
  uint32_t At(uint32_t x, uint32_t y) const { return Pixels[x + size_t{y} * Surface.Width]; }
};

Particle ParticleAtHome(double x, double y, uint32_t color) { return Particle{x, y, x, y, color}; }

// --- Seeding -------------------------------------------------------------------------------

// The seeding reads real bitmaps of the imaging service.
class SeedParticlesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ImagingStarted = StartImaging(&ImagingToken); }
  static void TearDownTestSuite() {
    if (ImagingStarted) {
      StopImaging(ImagingToken);
    }
  }
  void SetUp() override { ASSERT_TRUE(ImagingStarted) << "the imaging service did not start"; }

  static inline ULONG_PTR ImagingToken = 0;
  static inline bool ImagingStarted = false;
};

TEST_F(SeedParticlesTest, HomesCentreThePictureRowByRow) {
  struct Case {
    int32_t PictureWidth, PictureHeight;
    uint32_t ScreenWidth, ScreenHeight;
    int32_t OffsetX, OffsetY;
  };
  constexpr Case Cases[] = {
      {264, 264, 924, 660, 330, 198},  // the reference picture
      {265, 265, 928, 662, 331, 198},  // odd gaps lose their remainder
      {3, 2, 10, 5, 3, 1},             // not square: rows are PictureWidth long
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(testing::Message() << row.PictureWidth << " x " << row.PictureHeight << " in "
                                    << row.ScreenWidth << " x " << row.ScreenHeight);
    TestPicture picture = MakeTestPicture(row.PictureWidth, row.PictureHeight);
    ASSERT_NE(picture.Bitmap, nullptr);
    const uint32_t count = static_cast<uint32_t>(row.PictureWidth * row.PictureHeight);
    ParticleField field = MakeParticleField(count);
    ASSERT_EQ(field.size(), count);
    SeedParticles(field, picture.Bitmap, static_cast<float>(row.PictureWidth),
                  static_cast<float>(row.PictureHeight), row.ScreenWidth, row.ScreenHeight);
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t x = static_cast<int32_t>(i) % row.PictureWidth;
      const int32_t y = static_cast<int32_t>(i) / row.PictureWidth;
      const Particle& particle = field[i];
      ASSERT_EQ(particle.HomeX, row.OffsetX + x) << "particle " << i;
      ASSERT_EQ(particle.HomeY, row.OffsetY + y) << "particle " << i;
      ASSERT_EQ(particle.X, particle.HomeX) << "particle " << i;
      ASSERT_EQ(particle.Y, particle.HomeY) << "particle " << i;
      ASSERT_EQ(particle.Color, TestPictureColor(x, y)) << "particle " << i;
    }
    DisposeTestPicture(picture);
  }
}

TEST_F(SeedParticlesTest, ReferencePictureFigures) {
  TestPicture picture = MakeTestPicture(264, 264);
  ParticleField field = MakeParticleField(69696);
  SeedParticles(field, picture.Bitmap, 264.0f, 264.0f, 924, 660);
  struct Case {
    size_t Index;
    double X, Y;
  };
  constexpr Case Cases[] = {{0, 330, 198}, {263, 593, 198}, {264, 330, 199}, {69695, 593, 461}};
  for (const Case& row : Cases) {
    EXPECT_EQ(field[row.Index].X, row.X) << "particle " << row.Index;
    EXPECT_EQ(field[row.Index].Y, row.Y) << "particle " << row.Index;
  }
  DisposeTestPicture(picture);
}

TEST_F(SeedParticlesTest, FieldSmallerThanThePictureIsNotOverrun) {
  TestPicture picture = MakeTestPicture(3, 2);
  ParticleField field = MakeParticleField(4);
  SeedParticles(field, picture.Bitmap, 3.0f, 2.0f, 10, 5);
  EXPECT_EQ(field[3].Color, TestPictureColor(0, 1));
  DisposeTestPicture(picture);
}

// --- Push strength -------------------------------------------------------------------------

TEST(BaseRadiusTest, FiveTimesTheLargerSideInSinglePrecision) {
  struct Case {
    float Width, Height;
    int32_t Radius;
  };
  constexpr Case Cases[] = {
      {264, 264, 1320},
      {265, 100, 1325},
      {100, 265, 1325},
      {264.5f, 1, 1322},  // 1322.5 rounds to even
      {264.7f, 1, 1324},  // 1323.5 rounds to even
      // 5 x 0.1f is 0.500000007 in double but exactly 0.5 in single, which rounds to 0.
      {0.1f, 0.05f, 0},
  };
  for (const Case& row : Cases) {
    EXPECT_EQ(ComputeBaseRadius(row.Width, row.Height), row.Radius)
        << row.Width << " x " << row.Height;
  }
}

TEST(RepelRadiusTest, LeftButtonAloneWeakensToTheFloorAndReleaseRestores) {
  constexpr int32_t BaseRadius = 1320;
  int32_t radius = BaseRadius;
  std::vector<int32_t> held;
  for (int frame = 0; frame < 15; ++frame) {
    UpdateRepelRadius(&radius, BaseRadius, 1);
    held.push_back(radius);
  }
  const std::vector<int32_t> expected = {1220, 1120, 1020, 920, 820, 720, 620, 520,
                                         420,  320,  220,  120, 20,  10,  10};
  EXPECT_EQ(held, expected);
  UpdateRepelRadius(&radius, BaseRadius, 0);
  EXPECT_EQ(radius, BaseRadius);
}

TEST(RepelRadiusTest, AnyOtherButtonStateRestoresTheBase) {
  // 3 is left and right together; -1 is the pointer unavailable.
  constexpr int32_t Buttons[] = {0, 2, 3, 4, 5, 8, 16, -1};
  for (int32_t buttons : Buttons) {
    int32_t radius = 520;
    UpdateRepelRadius(&radius, 1320, buttons);
    EXPECT_EQ(radius, 1320) << "buttons " << buttons;
  }
}

// --- Motion --------------------------------------------------------------------------------

class StepParticlesTest : public testing::Test {
 protected:
  TestSurface Screen{924, 660};
};

// The pointer at (400, 200) with push 1320: d = 100, push 13.2. Straight below it the angle is
// 0 (sine -0, cosine 1): X stays put and Y gets the push and the vertical wobble. Straight to
// its right the angle is pi/2: X gets the push and the horizontal wobble of the first clock
// reading, Y the tiny cosine share of the second. The expected values take the law's steps in
// the law's order, so they must match bit for bit.
TEST_F(StepParticlesTest, WorkedExamplesAreBitExact) {
  constexpr double T1 = 7.25;
  constexpr double T2 = 7.5;
  const double push = 1320 / 100.0;
  struct Case {
    const char* Name;
    double X, Y;
    double NewX, NewY;
  };
  const Case Cases[] = {
      {"below", 400, 300, 400, ((FastSin(T2 / 2.0) * 5.0 + push) * 1.0 + 300) + 0.0},
      {"right", 500, 200, ((FastCos(T1) * 4.0 + push) * 1.0 + 500) + 0.0,
       ((FastSin(T2 / 2.0) * 5.0 + push) * FastCos(std::numbers::pi / 2) + 200) + 0.0},
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    ParticleField field = {ParticleAtHome(row.X, row.Y, 0xFF123456)};
    SetFakeClock(T1, T2 - T1);
    StepParticles(field, 1320, 400, 200, Screen.Surface, SecondsNow);
    EXPECT_EQ(FakeClockReadings(), 2);
    EXPECT_EQ(Bits(field[0].X), Bits(row.NewX)) << field[0].X << " expected " << row.NewX;
    EXPECT_EQ(Bits(field[0].Y), Bits(row.NewY)) << field[0].Y << " expected " << row.NewY;
    EXPECT_EQ(Screen.At(static_cast<uint32_t>(field[0].X), static_cast<uint32_t>(field[0].Y)),
              0xFF123456u);
  }
}

// The return term closes a tenth of the gap to home; the wobble's phase is the clock's.
TEST_F(StepParticlesTest, ReturnTermAndUnavailablePointerPushFromMinusOne) {
  constexpr double Now = 0.0;  // FastCos 1.0, FastSin -0.0
  ParticleField field = {Particle{2, 3, 12, 33, 0xFF00FF00}};
  SetFakeClock(Now);
  int32_t radius = 100;
  UpdateRepelRadius(&radius, 1320, -1);
  StepParticles(field, radius, -1, -1, Screen.Surface, SecondsNow);
  // From (-1, -1) the particle is 3 right and 4 down: d = 5, push 264.
  const double angle = ArcTangent(3.0, 4.0);
  const double newX = ((1.0 * 4.0 + 264.0) * FastSin(angle) + 2.0) + (12.0 - 2.0) / 10.0;
  const double newY = ((-0.0 * 5.0 + 264.0) * FastCos(angle) + 3.0) + (33.0 - 3.0) / 10.0;
  EXPECT_EQ(Bits(field[0].X), Bits(newX)) << field[0].X;
  EXPECT_EQ(Bits(field[0].Y), Bits(newY)) << field[0].Y;
  // Against the exact sine and cosine of that direction (0.6, 0.8), within the fast ones' error.
  EXPECT_NEAR(field[0].X, 2 + 268 * 0.6 + 1, 268 * 7e-4);
  EXPECT_NEAR(field[0].Y, 3 + 264 * 0.8 + 3, 268 * 7e-4);
}

// Exactly under the pointer the push has no direction: the particle stays for that frame and
// is drawn where it is, frame after frame, and flees as soon as the pointer moves off it.
TEST_F(StepParticlesTest, ParticleUnderThePointerIsNeverLost) {
  ParticleField field = {ParticleAtHome(400, 300, 0xFFABCDEF)};
  SetFakeClock(1.0);
  for (int frame = 0; frame < 3; ++frame) {
    std::fill(Screen.Pixels.begin(), Screen.Pixels.end(), Background);
    StepParticles(field, 1320, 400, 300, Screen.Surface, SecondsNow);
    EXPECT_EQ(field[0].X, 400.0) << "frame " << frame;
    EXPECT_EQ(field[0].Y, 300.0) << "frame " << frame;
    EXPECT_EQ(Screen.At(400, 300), 0xFFABCDEFu) << "frame " << frame;
  }
  StepParticles(field, 1320, 400, 200, Screen.Surface, SecondsNow);
  EXPECT_TRUE(std::isfinite(field[0].X) && std::isfinite(field[0].Y));
  EXPECT_NEAR(field[0].Y, 313.2, 5.0);
  EXPECT_EQ(Screen.At(static_cast<uint32_t>(field[0].X), static_cast<uint32_t>(field[0].Y)),
            0xFFABCDEFu);
}

TEST_F(StepParticlesTest, HigherIndexWinsAnOverlap) {
  ParticleField field = {ParticleAtHome(100, 100, 0xFF0000AA),
                         ParticleAtHome(100, 100, 0xFF0000BB)};
  SetFakeClock(3.0);
  StepParticles(field, 1320, 800, 600, Screen.Surface, SecondsNow);
  ASSERT_EQ(Bits(field[0].X), Bits(field[1].X));
  ASSERT_EQ(Bits(field[0].Y), Bits(field[1].Y));
  EXPECT_EQ(Screen.At(static_cast<uint32_t>(field[0].X), static_cast<uint32_t>(field[0].Y)),
            0xFF0000BBu);
}

// Outside the window a particle is not drawn but keeps moving; the return term brings it back.
TEST_F(StepParticlesTest, ParticleOutsideTheWindowComesBack) {
  ParticleField field = {Particle{-50, 100, 100, 100, 0xFF00AA00}};
  SetFakeClock(0.0);
  StepParticles(field, 0, 800, 100, Screen.Surface, SecondsNow);
  EXPECT_LT(field[0].X, 1.0);
  EXPECT_EQ(std::count(Screen.Pixels.begin(), Screen.Pixels.end(), Background),
            static_cast<std::ptrdiff_t>(Screen.Pixels.size()));
  for (int frame = 0; frame < 30 && field[0].X < 1.0; ++frame) {
    StepParticles(field, 0, 800, 100, Screen.Surface, SecondsNow);
  }
  ASSERT_GE(field[0].X, 1.0);
  EXPECT_EQ(Screen.At(static_cast<uint32_t>(field[0].X), static_cast<uint32_t>(field[0].Y)),
            0xFF00AA00u);
}

TEST_F(StepParticlesTest, ReadsTheClockPerAxisAndAllocatesNothing) {
  ParticleField field(1000, ParticleAtHome(300, 300, 0xFFFFFFFF));
  SetFakeClock(5.0, 0.001);
  const int64_t allocationsBefore = AllocationCount();
  StepParticles(field, 1320, 10, 10, Screen.Surface, SecondsNow);
  EXPECT_EQ(AllocationCount(), allocationsBefore);
  EXPECT_EQ(FakeClockReadings(), 2000);
}

// --- Plotting ------------------------------------------------------------------------------

TEST(PlotParticleTest, DotCoversTheRightPixelsAndBoundsAreInclusive) {
  using Pixel = std::pair<uint32_t, uint32_t>;
  struct Case {
    const char* Name;
    double X, Y;
    std::set<Pixel> Covered;
  };
  const Case Cases[] = {
      {"whole numbers", 10, 20, {{10, 20}}},
      {"quarter, three quarters", 10.25, 20.75, {{10, 20}, {10, 21}}},
      {"halves", 10.5, 20.5, {{10, 20}, {11, 20}, {10, 21}, {11, 21}}},
      {"lowest corner", 1, 1, {{1, 1}}},
      {"X at Width - 1", 31, 5, {{31, 5}}},
      {"X just below Width - 1", 30.75, 5, {{30, 5}, {31, 5}}},
      {"Y at Height - 1", 5, 23, {{5, 23}}},
      {"X below 1", 0.999, 5, {}},
      {"X at 0", 0, 5, {}},
      {"Y below 1", 5, 0.5, {}},
      {"X past Width - 1", 31.0001, 5, {}},
      {"Y past Height - 1", 5, 23.25, {}},
      {"X not a number", NotANumber, 5, {}},
      {"Y not a number", 5, NotANumber, {}},
      {"X infinite", std::numeric_limits<double>::infinity(), 5, {}},
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    TestSurface screen(32, 24);
    PlotParticle(ParticleAtHome(row.X, row.Y, 0x00C0FFEE), screen.Surface);
    for (uint32_t y = 0; y < 24; ++y) {
      for (uint32_t x = 0; x < 32; ++x) {
        const uint32_t expected = row.Covered.count({x, y}) ? 0x00C0FFEEu : Background;
        ASSERT_EQ(screen.At(x, y), expected) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// A surface whose pixels could not be had: a particle inside its bounds writes nothing through
// the null pointer, so the call returns and the process goes on.
TEST(PlotParticleTest, SurfaceWithoutPixelsIsLeftAlone) {
  EXPECT_EXIT(
      {
        PlotParticle(ParticleAtHome(10, 10, 0xFFFFFFFF), PixelView{nullptr, 32, 24});
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
