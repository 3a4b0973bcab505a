#include "bench/bench_scene.h"

#include <time.h>

#include <map>
#include <utility>

#include "app/screen_size.h"
#include "window/graphics_window.h"

BenchScene MakeBenchScene(uint32_t pictureSide) {
  BenchScene scene;
  scene.Name = pictureSide == DefaultPictureSide     ? "default"
               : pictureSide < DefaultPictureSide ? "quarter"
                                                  : "four-times";
  const float side = static_cast<float>(pictureSide);
  scene.ScreenWidth = ComputeScreenWidth(side);
  scene.ScreenHeight = ComputeScreenHeight(side);
  scene.BaseRadius = ComputeBaseRadius(side, side);
  scene.Field = MakeParticleField(pictureSide * pictureSide);
  scene.Pixels.assign(size_t{scene.ScreenWidth} * scene.ScreenHeight, 0x40404040u);
  const uint32_t offsetX = (scene.ScreenWidth - pictureSide) / 2;
  const uint32_t offsetY = (scene.ScreenHeight - pictureSide) / 2;
  for (uint32_t i = 0; i < scene.Field.size(); ++i) {
    Particle& particle = scene.Field[i];
    particle.HomeX = particle.X = static_cast<double>(offsetX + i % pictureSide);
    particle.HomeY = particle.Y = static_cast<double>(offsetY + i / pictureSide);
    particle.Color = 0xFF000000u | (i * 2654435761u >> 8);
  }
  return scene;
}

int32_t PointerInsideX(const BenchScene& scene) {
  return static_cast<int32_t>(scene.ScreenWidth / 2);
}

int32_t PointerInsideY(const BenchScene& scene) {
  return static_cast<int32_t>(scene.ScreenHeight / 2);
}

void SettleBenchScene(BenchScene& scene, int32_t x, int32_t y, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    StepParticles(scene.Field, scene.BaseRadius, x, y, scene.View(), SecondsNow);
  }
}

const BenchScene& SettledBenchScene(uint32_t pictureSide, bool pointerInside) {
  static std::map<std::pair<uint32_t, bool>, BenchScene> settled;
  auto found = settled.find({pictureSide, pointerInside});
  if (found != settled.end()) return found->second;
  BenchScene scene = MakeBenchScene(pictureSide);
  SettleBenchScene(scene, pointerInside ? PointerInsideX(scene) : -1,
                   pointerInside ? PointerInsideY(scene) : -1, 200);
  return settled.emplace(std::make_pair(pictureSide, pointerInside), std::move(scene))
      .first->second;
}

double ClockGettimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
