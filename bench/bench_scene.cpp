/*
 * Builds the particle scenes that the benchmarks move and runs the step over them in several
 * variants. A scene starts with its particles at home, is stepped until settled, and is then kept
 * for later calls with the same size and pointer. The step variants take the same arguments and
 * differ only in the clock or the path, so the gap between their times is the cost of that one
 * part.
 */
#include "bench/bench_scene.h"

#include <cstddef>
#include <map>
#include <utility>

#include "app/screen_size.h"
#include "platform_clock.h"
#include "scene/step_paths.h"
#include "scene/timed_step.h"
#include "window/graphics_window.h"

// The table builds its lookup keys from these names, as in "step/default/pointer-away". The names
// count particles, not sides: 132 is half of 264 but a quarter of its area.
std::string BenchSceneName(uint32_t pictureSide) {
  switch (pictureSide) {
    case 66: return "sixteenth";
    case 132: return "quarter";
    case DefaultPictureSide: return "default";
    case 528: return "four-times";
    case 1056: return "sixteen-times";
    default: return std::to_string(pictureSide);
  }
}

void StepAsTheProgram(BenchScene& scene, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                      PixelView pixels) {
  StepParticlesWithClock(ChosenStepPath(), scene.Field, repelRadius, pointerX, pointerY, pixels,
                         MakeInlineClock());
}

BenchScene MakeBenchScene(uint32_t pictureSide) {
  BenchScene scene;
  scene.Name = BenchSceneName(pictureSide);
  const float side = static_cast<float>(pictureSide);
  scene.ScreenWidth = ComputeScreenWidth(side);
  scene.ScreenHeight = ComputeScreenHeight(side);
  scene.BaseRadius = ComputeBaseRadius(side, side);
  scene.Field = MakeParticleField(pictureSide * pictureSide);
  scene.Pixels.assign(size_t{scene.ScreenWidth} * scene.ScreenHeight, 0x40404040u);
  // Centres the picture in the window. The values are unsigned, so the window must be at least as
  // large as the picture. The default 924 x 660 window gives 330 and 198, which puts particle 265
  // (column 1, row 1) at (331, 199).
  const uint32_t offsetX = (scene.ScreenWidth - pictureSide) / 2;
  const uint32_t offsetY = (scene.ScreenHeight - pictureSide) / 2;
  for (uint32_t i = 0; i < scene.Field.size(); ++i) {
    Particle& particle = scene.Field[i];
    particle.HomeX = particle.X = static_cast<double>(offsetX + i % pictureSide);
    particle.HomeY = particle.Y = static_cast<double>(offsetY + i / pictureSide);
    // Spreads the indices over the colours without a picture. The product wraps at 32 bits, the
    // shift keeps its upper 24, and the top byte is set full: particle 1 gets 0xFF9E3779.
    particle.Color = 0xFF000000u | (i * 2654435761u >> 8);
  }
  return scene;
}

int32_t PointerInsideX(const BenchScene& scene) {
  // The picture is centred, so the window's middle is also the picture's.
  return static_cast<int32_t>(scene.ScreenWidth / 2);
}

int32_t PointerInsideY(const BenchScene& scene) {
  return static_cast<int32_t>(scene.ScreenHeight / 2);
}

void SettleBenchScene(BenchScene& scene, int32_t x, int32_t y, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    StepAsTheProgram(scene, scene.BaseRadius, x, y, scene.View());
  }
}

const BenchScene& SettledBenchScene(uint32_t pictureSide, bool pointerInside) {
  // References handed out earlier stay valid as scenes are added, since a map never moves its
  // elements. They are const, so a benchmark that steps a scene needs its own copy.
  static std::map<std::pair<uint32_t, bool>, BenchScene> settled;
  auto found = settled.find({pictureSide, pointerInside});
  if (found != settled.end()) return found->second;
  BenchScene scene = MakeBenchScene(pictureSide);
  SettleBenchScene(scene, pointerInside ? PointerInsideX(scene) : -1,
                   pointerInside ? PointerInsideY(scene) : -1, 200);
  return settled.emplace(std::make_pair(pictureSide, pointerInside), std::move(scene))
      .first->second;
}

namespace {

// The clock's reading when it was made, ever after.
struct ConstantClock {
  double Seconds;
  double operator()() const { return Seconds; }
};

}  // namespace

void StepWithConstantClock(BenchScene& scene, int32_t repelRadius, int32_t pointerX,
                           int32_t pointerY, PixelView pixels) {
  // The real clock is read once, before the step, and that value is then returned for every
  // reading.
  StepParticlesWithClock(ChosenStepPath(), scene.Field, repelRadius, pointerX, pointerY, pixels,
                         ConstantClock{MakeInlineClock()()});
}

void StepPlainWithInlineClock(BenchScene& scene, int32_t repelRadius, int32_t pointerX,
                              int32_t pointerY, PixelView pixels) {
  StepParticlesPlainWithClock(scene.Field, repelRadius, pointerX, pointerY, pixels,
                              MakeInlineClock());
}

double TwoReadingsPerParticle(size_t count) {
  // Made once outside the loop, so that only the readings are repeated.
  const InlineClock clock = MakeInlineClock();
  double sum = 0.0;
  for (size_t k = 0; k < count; ++k) {
    sum += clock();
    sum += clock();
  }
  return sum;
}
