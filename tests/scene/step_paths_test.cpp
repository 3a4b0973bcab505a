// Every path the dispatcher can take on this CPU, run side by side with the plain step for
// hundreds of frames: the same clock readings, the pointer wandering through the picture, out
// of the window and off the screen, the left button pressed and released. Positions must agree
// bit for bit and the pixels one for one, frame after frame.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "scene/particle_field.h"
#include "scene/step_paths.h"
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

// Runs one frame: clear, radius, step, with the clock's readings starting at `now`.
void StepFrame(Scene& scene, const PointerReading& pointer, double now, StepPath* path) {
  std::fill(scene.Pixels.begin(), scene.Pixels.end(), Background);
  UpdateRepelRadius(&scene.RepelRadius, ComputeBaseRadius(PictureWidth, PictureHeight),
                    pointer.Buttons);
  SetFakeClock(now, 1.0e-4);
  if (path == nullptr) {
    StepParticlesPlain(scene.Field, scene.RepelRadius, pointer.X, pointer.Y, scene.View(),
                       SecondsNow);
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

TEST(StepPathsTest, EveryPathMatchesThePlainStepBitForBit) {
  const std::vector<StepPath> paths = StepPathsOnThisMachine();
  ASSERT_FALSE(paths.empty());
  ASSERT_EQ(paths.front(), StepPath::Scalar);
  EXPECT_EQ(ChosenStepPath(), paths.back());
#if defined(__x86_64__)
  EXPECT_GE(paths.size(), 2u) << "every x86-64 CPU has SSE2";
#endif
  for (StepPath path : paths) {
    SCOPED_TRACE(StepPathName(path));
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
      StepFrame(fast, pointer, now, &path);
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

}  // namespace
