// The step per particle at five scene sizes, the pointer away and inside; against it the two
// clock readings the law takes per particle, back to back (a bound nothing can beat), the
// step's arithmetic alone on a constant clock, and the plain path on the same inline counter;
// each path the dispatcher can take; and one reading of the clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/bench_table.h"
#include "platform_clock.h"
#include "scene/step_paths.h"
#include "window/graphics_window.h"

namespace {

void CountParticles(benchmark::State& state, const BenchScene& scene) {
  state.counters[ParticleCounter] = benchmark::Counter(
      static_cast<double>(scene.Field.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One frame per iteration of `step` on a copy of the settled scene.
template <class Step>
void TimeFrames(benchmark::State& state, uint32_t side, bool pointerInside, Step step) {
  BenchScene scene = SettledBenchScene(side, pointerInside);
  const int32_t x = pointerInside ? PointerInsideX(scene) : -1;
  const int32_t y = pointerInside ? PointerInsideY(scene) : -1;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    step(scene, x, y);
    benchmark::ClobberMemory();
  }
  CountParticles(state, scene);
}

// StepParticles as the program calls it, on the path the dispatcher chose, the clock inline.
void StepBench(benchmark::State& state, uint32_t side, bool pointerInside) {
  TimeFrames(state, side, pointerInside, [](BenchScene& scene, int32_t x, int32_t y) {
    StepAsTheProgram(scene, scene.BaseRadius, x, y, scene.View());
  });
}

// One path of the dispatcher's, pointer inside, default scene.
void PathBench(benchmark::State& state, StepPath path) {
  TimeFrames(state, DefaultPictureSide, true, [path](BenchScene& scene, int32_t x, int32_t y) {
    StepParticlesOn(path, scene.Field, scene.BaseRadius, x, y, scene.View(), SecondsNow);
  });
}

// The plain step, one particle at a time, on the program's inline counter.
void ReferenceBench(benchmark::State& state, uint32_t side) {
  TimeFrames(state, side, true, [](BenchScene& scene, int32_t x, int32_t y) {
    StepPlainWithInlineClock(scene, scene.BaseRadius, x, y, scene.View());
  });
}

// The step's arithmetic and plot alone: the same step on a clock that never moves.
void ConstantClockBench(benchmark::State& state, uint32_t side) {
  TimeFrames(state, side, true, [](BenchScene& scene, int32_t x, int32_t y) {
    StepWithConstantClock(scene, scene.BaseRadius, x, y, scene.View());
  });
}

// Two inline readings per particle of the scene, back to back: what the law cannot avoid.
void ReadingsBench(benchmark::State& state, uint32_t side) {
  const BenchScene& scene = SettledBenchScene(side, true);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    benchmark::DoNotOptimize(TwoReadingsPerParticle(scene.Field.size()));
  }
  CountParticles(state, scene);
}

// One reading of the clock, inline as the step reads it or through SecondsNow, summed so that
// none is dropped: a frame's worth of readings per iteration.
void ClockBench(benchmark::State& state, bool inlineRead) {
  constexpr int Readings = 2 * 69696;
  const InlineClock clock = MakeInlineClock();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    double sum = 0.0;
    for (int k = 0; k < Readings; ++k) sum += inlineRead ? clock() : SecondsNow();
    benchmark::DoNotOptimize(sum);
  }
  state.counters[ParticleCounter] = benchmark::Counter(
      Readings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Also the fastest of the repetitions: the step swings with what else runs on its core, and
// its fastest repetition beside the readings' fastest shows it where its core was quiet.
benchmark::internal::Benchmark* WithFastest(benchmark::internal::Benchmark* bench) {
  return bench->ComputeStatistics(FastestStatistic, [](const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
  });
}

}  // namespace

void RegisterSceneBenchmarks() {
  for (uint32_t side : BenchPictureSides) {
    const std::string name = BenchSceneName(side);
    for (bool inside : {false, true}) {
      WithFastest(benchmark::RegisterBenchmark(
                      ("step/" + name + (inside ? "/pointer-inside" : "/pointer-away")).c_str(),
                      StepBench, side, inside))
          ->Unit(benchmark::kMillisecond);
    }
  }
  const std::string name = BenchSceneName(DefaultPictureSide);
  WithFastest(
      benchmark::RegisterBenchmark(("readings/" + name).c_str(), ReadingsBench, DefaultPictureSide))
      ->Unit(benchmark::kMillisecond);
  WithFastest(benchmark::RegisterBenchmark(("constant-clock/" + name).c_str(), ConstantClockBench,
                                           DefaultPictureSide))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("reference/" + name).c_str(), ReferenceBench, DefaultPictureSide)
      ->Unit(benchmark::kMillisecond);
  for (StepPath path : StepPathsOnThisMachine()) {
    benchmark::RegisterBenchmark((std::string("path/") + StepPathName(path)).c_str(), PathBench,
                                 path)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("clock/inline", ClockBench, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("clock/seconds-now", ClockBench, false)
      ->Unit(benchmark::kMillisecond);
}
