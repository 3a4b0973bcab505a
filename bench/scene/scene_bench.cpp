// The frame's bulk: every particle of the reference picture moved and plotted once.
#include <time.h>

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "scene/fast_trig.h"
#include "scene/particle_field.h"
#include "window/graphics_window.h"

// The runtime's clock, as the program reads it: a monotonic counter in seconds.
double SecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

namespace {

constexpr uint32_t PictureSide = 264;
constexpr uint32_t ScreenWidth = 924;
constexpr uint32_t ScreenHeight = 660;

// The reference layout: homes 330..593 x 198..461, one colour per particle.
ParticleField ReferenceField() {
  ParticleField field = MakeParticleField(PictureSide * PictureSide);
  size_t index = 0;
  for (uint32_t row = 0; row < PictureSide; ++row) {
    for (uint32_t column = 0; column < PictureSide; ++column, ++index) {
      Particle& particle = field[index];
      particle.HomeX = particle.X = 330.0 + column;
      particle.HomeY = particle.Y = 198.0 + row;
      particle.Color = 0xFF000000u | static_cast<uint32_t>(index);
    }
  }
  return field;
}

void BM_StepParticles(benchmark::State& state) {
  ParticleField field = ReferenceField();
  std::vector<uint32_t> pixels(ScreenWidth * ScreenHeight, 0x40404040);
  PixelSurface surface;
  surface.Bits = pixels.data();
  surface.Width = ScreenWidth;
  surface.Height = ScreenHeight;
  surface.LastIndex = ScreenWidth * ScreenHeight - 1;
  surface.ClearBytes = ScreenWidth * ScreenHeight * 4;
  // The pointer inside the picture, so that part of the field is pushed hard every frame.
  const int32_t pointerX = static_cast<int32_t>(state.range(0));
  const int32_t pointerY = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    StepParticles(field, 1320, pointerX, pointerY, surface);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  // The time column is the frame; this counter is seconds per particle (shown with an n suffix).
  state.counters["s/particle"] = benchmark::Counter(
      static_cast<double>(field.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.size()));
}
BENCHMARK(BM_StepParticles)->Args({460, 330})->Args({-1, -1})->Unit(benchmark::kMillisecond);

void BM_FastSin(benchmark::State& state) {
  double angle = 0.0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    benchmark::DoNotOptimize(FastSin(angle));
    angle += 0.001;
  }
}
BENCHMARK(BM_FastSin);

void BM_FastCos(benchmark::State& state) {
  double angle = 0.0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    benchmark::DoNotOptimize(FastCos(angle));
    angle += 0.001;
  }
}
BENCHMARK(BM_FastCos);

}  // namespace

BENCHMARK_MAIN();
