// The arc tangent alone, per value, four at a time on the AVX2 path: the law's own beside
// SLEEF's deterministic 3.5-ULP AVX version, which the step took before, over the differences
// the step forms in the default scene. Like with like: both are called, four values a call,
// neither is inlined into the loop.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstddef>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/bench_table.h"
#include "scene/lane_kernels.h"
#include "scene/step_paths.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

extern "C" __m256d Sleef_cinz_atan2d4_u35avx(__m256d y, __m256d x);

namespace {

// The law's own, behind a call as SLEEF's is.
[[gnu::noinline]] __m256d OwnArcTangentCalled(__m256d y, __m256d x) {
  return avx2::ArcTangentOf<Avx2Lanes>(y, x);
}

// The sum of the angles of count pairs (a multiple of 4), so that none is dropped.
double SumOfOwnArcTangents(const double* ys, const double* xs, size_t count) {
  __m256d sum = _mm256_setzero_pd();
  for (size_t i = 0; i < count; i += 4) {
    sum = _mm256_add_pd(sum, OwnArcTangentCalled(_mm256_loadu_pd(ys + i), _mm256_loadu_pd(xs + i)));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, sum);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

double SumOfSleefArcTangents(const double* ys, const double* xs, size_t count) {
  __m256d sum = _mm256_setzero_pd();
  for (size_t i = 0; i < count; i += 4) {
    sum = _mm256_add_pd(
        sum, Sleef_cinz_atan2d4_u35avx(_mm256_loadu_pd(ys + i), _mm256_loadu_pd(xs + i)));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, sum);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace {

constexpr size_t PairCount = 8192;

void ArcTangentBench(benchmark::State& state, bool sleef) {
  std::vector<StepPath> paths = StepPathsOnThisMachine();
  if (paths.back() != StepPath::Avx2) {
    state.SkipWithError("this CPU has no AVX2");
    return;
  }
  const BenchScene& scene = SettledBenchScene(DefaultPictureSide, true);
  std::vector<double> ys(PairCount), xs(PairCount);
  for (size_t i = 0; i < PairCount; ++i) {
    ys[i] = scene.Field[i * 8].X - PointerInsideX(scene);
    xs[i] = scene.Field[i * 8].Y - PointerInsideY(scene);
  }
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    benchmark::DoNotOptimize(sleef ? SumOfSleefArcTangents(ys.data(), xs.data(), PairCount)
                                   : SumOfOwnArcTangents(ys.data(), xs.data(), PairCount));
  }
  state.counters[ParticleCounter] = benchmark::Counter(
      PairCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void RegisterArcTangentBenchmarks() {
  benchmark::RegisterBenchmark("arc-tangent/own", ArcTangentBench, false);
  benchmark::RegisterBenchmark("arc-tangent/sleef", ArcTangentBench, true);
}
