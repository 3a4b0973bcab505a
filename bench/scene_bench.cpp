// The step against its floor and against the plain path it replaced, per particle, at three
// scene sizes; and each path the dispatcher can take.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/bench_scene.h"
#include "bench/bench_table.h"
#include "scene/step_paths.h"
#include "window/graphics_window.h"

namespace {

void CountParticles(benchmark::State& state, const BenchScene& scene) {
  state.counters[ParticleCounter] = benchmark::Counter(
      static_cast<double>(scene.Field.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// StepParticles as the program calls it, on the path the dispatcher chose.
void StepBench(benchmark::State& state, uint32_t side, bool pointerInside) {
  BenchScene scene = SettledBenchScene(side, pointerInside);
  const int32_t x = pointerInside ? PointerInsideX(scene) : -1;
  const int32_t y = pointerInside ? PointerInsideY(scene) : -1;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    StepParticles(scene.Field, scene.BaseRadius, x, y, scene.View(), SecondsNow);
    benchmark::ClobberMemory();
  }
  CountParticles(state, scene);
}

// One path of the dispatcher's, pointer inside, default scene.
void PathBench(benchmark::State& state, StepPath path) {
  BenchScene scene = SettledBenchScene(DefaultPictureSide, true);
  const int32_t x = PointerInsideX(scene);
  const int32_t y = PointerInsideY(scene);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    StepParticlesOn(path, scene.Field, scene.BaseRadius, x, y, scene.View(), SecondsNow);
    benchmark::ClobberMemory();
  }
  CountParticles(state, scene);
}

// What the law cannot avoid per particle: two readings of the program's clock and one arc
// tangent, summed so that none is dropped.
void FloorBench(benchmark::State& state, uint32_t side) {
  const BenchScene& scene = SettledBenchScene(side, true);
  const double x = PointerInsideX(scene);
  const double y = PointerInsideY(scene);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    double sum = 0.0;
    for (const Particle& particle : scene.Field) {
      sum += SecondsNow();
      sum += SecondsNow();
      sum += std::atan2(particle.X - x, particle.Y - y);
    }
    benchmark::DoNotOptimize(sum);
  }
  CountParticles(state, scene);
}

// The plain step with the clock read through clock_gettime, as the program ran before.
void ReferenceBench(benchmark::State& state, uint32_t side) {
  BenchScene scene = SettledBenchScene(side, true);
  const int32_t x = PointerInsideX(scene);
  const int32_t y = PointerInsideY(scene);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    StepParticlesPlain(scene.Field, scene.BaseRadius, x, y, scene.View(), ClockGettimeSeconds);
    benchmark::ClobberMemory();
  }
  CountParticles(state, scene);
}

}  // namespace

void RegisterSceneBenchmarks() {
  for (uint32_t side : BenchPictureSides) {
    const std::string name = MakeBenchScene(side).Name;
    benchmark::RegisterBenchmark(("step/" + name + "/pointer-inside").c_str(), StepBench, side,
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("step/" + name + "/pointer-away").c_str(), StepBench, side,
                                 false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("floor/" + name).c_str(), FloorBench, side)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("reference/" + name).c_str(), ReferenceBench, side)
        ->Unit(benchmark::kMillisecond);
  }
  for (StepPath path : StepPathsOnThisMachine()) {
    benchmark::RegisterBenchmark((std::string("path/") + StepPathName(path)).c_str(), PathBench,
                                 path)
        ->Unit(benchmark::kMillisecond);
  }
}
