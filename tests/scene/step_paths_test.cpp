// Every path the dispatcher can take on this CPU, run side by side with the plain step for
// hundreds of frames: the same clock readings, the pointer wandering through the picture, out
// of the window and off the screen, the left button pressed and released. Positions must agree
// bit for bit and the pixels one for one, frame after frame.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scene/fast_trig.h"
#include "scene/particle_field.h"
#include "scene/step_paths.h"
#include "scene/timed_step.h"
#include "tests/support/fake_window_runtime.h"
#include "window/graphics_window.h"

namespace {

constexpr uint32_t Background = 0x40404040;

// A picture whose particle count is no multiple of the vector widths, so every path runs its
// tail too, in a window sized from it as the program sizes it.
constexpr uint32_t PictureWidth = 61;
constexpr uint32_t PictureHeight = 47;
constexpr uint32_t ScreenWidth = 214;   // 61 x 3.5 = 213.5, to even
constexpr uint32_t ScreenHeight = 118;  // 47 x 2.5 = 117.5, to even
constexpr int Frames = 400;

struct Scene {
  ParticleField Field;
  std::vector<uint32_t> Pixels;
  int32_t RepelRadius = 0;

  PixelView View() { return PixelView{Pixels.data(), ScreenWidth, ScreenHeight}; }
};

Scene SeededScene() {
  Scene scene;
  scene.Field = MakeParticleField(PictureWidth * PictureHeight);
  const uint32_t offsetX = (ScreenWidth - PictureWidth) / 2;
  const uint32_t offsetY = (ScreenHeight - PictureHeight) / 2;
  for (uint32_t i = 0; i < scene.Field.size(); ++i) {
    Particle& particle = scene.Field[i];
    particle.HomeX = particle.X = offsetX + i % PictureWidth;
    particle.HomeY = particle.Y = offsetY + i / PictureWidth;
    particle.Color = 0xFF000000u | (i * 2654435761u >> 8);
  }
  // Positions the program never makes, which every path must still carry like the plain one.
  scene.Field[5].X = std::numeric_limits<double>::quiet_NaN();
  scene.Field[6].Y = std::numeric_limits<double>::infinity();
  scene.Field[7].X = -1e300;
  scene.RepelRadius = ComputeBaseRadius(PictureWidth, PictureHeight);
  return scene;
}

struct PointerReading {
  int32_t X, Y, Buttons;
};

// Frame 0 puts the pointer exactly on particle 0's home: a zero distance on the first frame.
PointerReading PointerInFrame(int frame) {
  if (frame == 0) return {(ScreenWidth - PictureWidth) / 2, (ScreenHeight - PictureHeight) / 2, 0};
  if (frame % 97 >= 90) return {-1, -1, -1};  // the pointer away from the window
  const double phase = frame * 0.05;
  const int32_t x = static_cast<int32_t>(107 + 90 * std::sin(phase));
  const int32_t y = static_cast<int32_t>(59 + 50 * std::cos(phase * 1.3));
  int32_t buttons = 0;
  if (frame >= 120 && frame < 150) buttons = 1;  // held long enough to reach the floor
  if (frame >= 200 && frame < 210) buttons = 1;
  if (frame == 210) buttons = 3;  // left and right: counts as released
  return {x, y, buttons};
}

// The clock as the program passes it: an object whose reads the step inlines (here over the
// fake runtime's clock), or a function pointer as the out-of-line entry points take it.
enum class ClockPlumbing { Inline, FunctionPointer };

struct InlineFakeClock {
  double operator()() const { return SecondsNow(); }
};

// Runs one frame: clear, radius, step, with the clock's readings starting at `now`.
void StepFrame(Scene& scene, const PointerReading& pointer, double now, StepPath* path,
               ClockPlumbing plumbing = ClockPlumbing::FunctionPointer) {
  std::fill(scene.Pixels.begin(), scene.Pixels.end(), Background);
  UpdateRepelRadius(&scene.RepelRadius, ComputeBaseRadius(PictureWidth, PictureHeight),
                    pointer.Buttons);
  SetFakeClock(now, 1.0e-4);
  if (path == nullptr) {
    StepParticlesPlain(scene.Field, scene.RepelRadius, pointer.X, pointer.Y, scene.View(),
                       SecondsNow);
  } else if (plumbing == ClockPlumbing::Inline) {
    StepParticlesWithClock(*path, scene.Field, scene.RepelRadius, pointer.X, pointer.Y,
                           scene.View(), InlineFakeClock{});
  } else {
    StepParticlesOn(*path, scene.Field, scene.RepelRadius, pointer.X, pointer.Y, scene.View(),
                    SecondsNow);
  }
}

// The first particle whose position differs in any bit, or -1.
int FirstDifferentParticle(const ParticleField& a, const ParticleField& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint64_t>(a[i].X) != std::bit_cast<uint64_t>(b[i].X) ||
        std::bit_cast<uint64_t>(a[i].Y) != std::bit_cast<uint64_t>(b[i].Y)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<std::pair<StepPath, ClockPlumbing>> PathsAndPlumbing() {
  std::vector<std::pair<StepPath, ClockPlumbing>> runs;
  for (StepPath path : StepPathsOnThisMachine()) {
    runs.emplace_back(path, ClockPlumbing::Inline);
    runs.emplace_back(path, ClockPlumbing::FunctionPointer);
  }
  return runs;
}

TEST(StepPathsTest, EveryPathMatchesThePlainStepBitForBit) {
  const std::vector<StepPath> paths = StepPathsOnThisMachine();
  ASSERT_FALSE(paths.empty());
  ASSERT_EQ(paths.front(), StepPath::Scalar);
  EXPECT_EQ(ChosenStepPath(), paths.back());
#if defined(__x86_64__)
  EXPECT_GE(paths.size(), 2u) << "every x86-64 CPU has SSE2";
#endif
  for (const auto& [path, plumbing] : PathsAndPlumbing()) {
    SCOPED_TRACE(std::string(StepPathName(path)) +
                 (plumbing == ClockPlumbing::Inline ? ", inline clock" : ", clock function"));
    Scene plain = SeededScene();
    Scene fast = SeededScene();
    plain.Pixels.assign(size_t{ScreenWidth} * ScreenHeight, Background);
    fast.Pixels = plain.Pixels;
    int visibleFrames = 0;
    for (int frame = 0; frame < Frames; ++frame) {
      const PointerReading pointer = PointerInFrame(frame);
      const double now = 12345.678 + frame * 0.016;
      StepFrame(plain, pointer, now, nullptr);
      const int plainReadings = FakeClockReadings();
      StepPath fastPath = path;
      StepFrame(fast, pointer, now, &fastPath, plumbing);
      ASSERT_EQ(FakeClockReadings(), plainReadings) << "frame " << frame;
      ASSERT_EQ(fast.RepelRadius, plain.RepelRadius) << "frame " << frame;
      const int different = FirstDifferentParticle(plain.Field, fast.Field);
      ASSERT_EQ(different, -1) << "frame " << frame << ": particle " << different << " at ("
                               << fast.Field[different].X << ", " << fast.Field[different].Y
                               << "), the plain step has (" << plain.Field[different].X << ", "
                               << plain.Field[different].Y << ")";
      for (size_t i = 0; i < plain.Pixels.size(); ++i) {
        ASSERT_EQ(fast.Pixels[i], plain.Pixels[i])
            << "frame " << frame << ": pixel (" << i % ScreenWidth << ", " << i / ScreenWidth
            << ")";
      }
      visibleFrames += plain.Pixels != std::vector<uint32_t>(plain.Pixels.size(), Background);
    }
    // The fixture itself must show something: a blank screen would match trivially.
    EXPECT_GT(visibleFrames, Frames / 2);
  }
}

// The plot's bounds on every path, lane by lane and in the tail: particles parked on a
// boundary, just beyond it, and at NaN and infinity. They are held still by the law itself:
// home where they are, no push, and clock readings whose wobbles are exactly zero
// (FastCos(3 pi / 2) and FastSin(0) are both -0.0).
TEST(StepPathsTest, EveryPathPlotsExactlyWithinTheBounds) {
  constexpr uint32_t Width = 40;
  constexpr uint32_t Height = 30;
  constexpr double Inf = std::numeric_limits<double>::infinity();
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  const double belowOne = std::nextafter(1.0, 0.0);
  const double pastLastColumn = std::nextafter(Width - 1.0, Inf);
  const double pastLastRow = std::nextafter(Height - 1.0, Inf);
  using Pixel = std::pair<uint32_t, uint32_t>;
  const struct {
    const char* Name;
    double X, Y;
    std::set<Pixel> Covered;
  } Cases[] = {
      {"lowest corner, exactly 1.0", 1.0, 1.0, {{1, 1}}},
      {"last column and row, exactly", Width - 1.0, Height - 1.0, {{39, 29}}},
      {"halves before the last",
       Width - 1.5,
       Height - 1.5,
       {{38, 28}, {39, 28}, {38, 29}, {39, 29}}},
      {"quarter, three quarters", 10.25, 20.75, {{10, 20}, {10, 21}}},
      {"X just below 1", belowOne, 5.0, {}},
      {"Y just below 1", 5.0, belowOne, {}},
      {"X just past Width - 1", pastLastColumn, 5.0, {}},
      {"Y just past Height - 1", 5.0, pastLastRow, {}},
      {"X not a number", NaN, 5.0, {}},
      {"Y not a number", 5.0, NaN, {}},
      {"X infinite", Inf, 5.0, {}},
      {"Y minus infinity", 5.0, -Inf, {}},
  };
  // Six particles: a four-lane block and a two-particle tail, or three two-lane blocks. One at
  // a time is parked on the case, in each lane in turn; the others sit on the screen's far
  // side, where nothing else is tested.
  constexpr uint32_t Parked = 6;
  const double wobbleFree[] = {std::bit_cast<double>(uint64_t{0x4012D97C7F3321D2}), 0.0};
  ASSERT_EQ(std::bit_cast<uint64_t>(FastCos(wobbleFree[0])), std::bit_cast<uint64_t>(-0.0));
  for (StepPath path : StepPathsOnThisMachine()) {
    for (const auto& row : Cases) {
      for (uint32_t lane = 0; lane < Parked; ++lane) {
        SCOPED_TRACE(std::string(StepPathName(path)) + ": " + row.Name + ", particle " +
                     std::to_string(lane));
        ParticleField field = MakeParticleField(Parked);
        for (uint32_t i = 0; i < Parked; ++i) {
          const double x = i == lane ? row.X : 30.0;
          const double y = i == lane ? row.Y : 3.0;
          field[i] = Particle{x, y, x, y, 0xFF000000u + i};
        }
        std::vector<uint32_t> pixels(size_t{Width} * Height, Background);
        int readings = 0;
        const auto clock = [&readings, &wobbleFree] { return wobbleFree[readings++ % 2]; };
        StepParticlesWithClock(path, field, 0, -1000, -1000,
                               PixelView{pixels.data(), Width, Height}, clock);
        EXPECT_EQ(readings, 2 * static_cast<int>(Parked));
        for (uint32_t y = 0; y < Height; ++y) {
          for (uint32_t x = 0; x < Width; ++x) {
            uint32_t expected = row.Covered.count({x, y}) ? 0xFF000000u + lane : Background;
            if (x == 30 && y == 3)
              expected = 0xFF000000u + (lane == Parked - 1 ? Parked - 2 : Parked - 1);
            ASSERT_EQ(pixels[x + size_t{y} * Width], expected)
                << "pixel (" << x << ", " << y << ")";
          }
        }
      }
    }
  }
}

// A counter clock as the program's inline clock offers one: ticks from a script, a scale, and
// seconds worked out from the ticks one reading at a time. It counts how it is read.
struct ScriptedCounter {
  uint64_t OriginTicks;
  double OriginSeconds;
  double SecondsPerTick;
};

struct CounterFakeClock {
  bool Counting;
  ScriptedCounter Scaling;
  uint64_t* NextTicks;
  uint64_t Stride;
  int* TickReads;
  int* SecondsReads;

  bool CountsTicks() const { return Counting; }
  const ScriptedCounter& Scale() const { return Scaling; }
  uint64_t Ticks() const {
    ++*TickReads;
    const uint64_t ticks = *NextTicks;
    *NextTicks += Stride;
    return ticks;
  }
  double operator()() const {
    ++*SecondsReads;
    const auto elapsed = static_cast<int64_t>(Ticks() - Scaling.OriginTicks);
    return Scaling.OriginSeconds + static_cast<double>(elapsed) * Scaling.SecondsPerTick;
  }
};

// A clock that counts ticks is read as its counter and its ticks scaled a block at a time; the
// positions and pixels must be those of the plain step reading the same ticks as seconds, one
// at a time, wherever the ticks lie from the origin: beyond 2^53, where the conversion rounds,
// behind it, across the counter's wrap. A clock that does not count ticks is read as seconds.
TEST(StepPathsTest, EveryPathScalesACountersTicksAsTheClockWould) {
  constexpr uint64_t Origin = 0x00000F0000000000u;
  const struct {
    const char* Name;
    bool Counting;
    uint64_t Origin, FirstTicks, Stride;
    double SecondsPerTick;
  } Cases[] = {
      {"ticks just after the origin", true, Origin, Origin + 1000, 977, 1.0 / 2.45e9},
      {"ticks past 2^53 from the origin, odd", true, Origin, Origin + (uint64_t{1} << 60) + 1, 3,
       1e-18},
      {"ticks behind the origin", true, Origin, Origin - 5000000000u, 12345, 1.0 / 3.1e9},
      {"ticks nearly 2^63 behind", true, uint64_t{1} << 63, 977, 7919, 1e-19},
      {"ticks across the wrap", true, ~uint64_t{0} - 20000, ~uint64_t{0} - 10000, 3, 1e-9},
      {"a clock that does not count ticks", false, Origin, Origin + 1000, 977, 1.0 / 2.45e9},
  };
  constexpr int CounterFrames = 40;
  for (StepPath path : StepPathsOnThisMachine()) {
    for (const auto& row : Cases) {
      SCOPED_TRACE(std::string(StepPathName(path)) + ": " + row.Name);
      const ScriptedCounter scale{row.Origin, 12345.678, row.SecondsPerTick};
      Scene plain = SeededScene();
      Scene fast = SeededScene();
      plain.Pixels.assign(size_t{ScreenWidth} * ScreenHeight, Background);
      fast.Pixels = plain.Pixels;
      uint64_t plainTicks = row.FirstTicks, fastTicks = row.FirstTicks;
      int plainTickReads = 0, plainSecondsReads = 0, fastTickReads = 0, fastSecondsReads = 0;
      const CounterFakeClock plainClock{row.Counting, scale,           &plainTicks,
                                        row.Stride,   &plainTickReads, &plainSecondsReads};
      const CounterFakeClock fastClock{row.Counting, scale,          &fastTicks,
                                       row.Stride,   &fastTickReads, &fastSecondsReads};
      for (int frame = 0; frame < CounterFrames; ++frame) {
        const PointerReading pointer = PointerInFrame(frame);
        for (Scene* scene : {&plain, &fast}) {
          std::fill(scene->Pixels.begin(), scene->Pixels.end(), Background);
        }
        StepParticlesPlainWithClock(plain.Field, plain.RepelRadius, pointer.X, pointer.Y,
                                    plain.View(), plainClock);
        StepParticlesWithClock(path, fast.Field, fast.RepelRadius, pointer.X, pointer.Y,
                               fast.View(), fastClock);
        ASSERT_EQ(fastTicks, plainTicks) << "frame " << frame;
        const int different = FirstDifferentParticle(plain.Field, fast.Field);
        ASSERT_EQ(different, -1) << "frame " << frame << ": particle " << different;
        ASSERT_EQ(fast.Pixels, plain.Pixels) << "frame " << frame;
      }
      // The counted step reads the ticks itself; the other reads seconds, as the plain one.
      EXPECT_EQ(fastTickReads, plainTickReads);
      EXPECT_EQ(fastSecondsReads, row.Counting ? 0 : plainSecondsReads);
    }
  }
}

}  // namespace
