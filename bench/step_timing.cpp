// The step of the default scene (pointer inside, settled) timed without a benchmark library, so
// that the same program runs on Linux and, cross-built, on Windows under Wine: scripts/
// bench-windows.sh prints the two side by side. Prints the path and the median over the rounds
// of nanoseconds per particle for one frame's step, the program's own clock read as it runs.
//
//   vendrasil_step_timing [rounds]     (default 9 rounds of 100 frames)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_scene.h"
#include "scene/step_paths.h"
#include "window/graphics_window.h"

namespace {

constexpr int FramesPerRound = 100;

double NanosecondsPerParticle(BenchScene& scene, int32_t x, int32_t y) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < FramesPerRound; ++frame) {
    StepParticles(scene.Field, scene.BaseRadius, x, y, scene.View(), SecondsNow);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / FramesPerRound / static_cast<double>(scene.Field.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  BenchScene scene = SettledBenchScene(DefaultPictureSide, true);
  const int32_t x = PointerInsideX(scene);
  const int32_t y = PointerInsideY(scene);
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) times.push_back(NanosecondsPerParticle(scene, x, y));
  std::sort(times.begin(), times.end());
  std::printf("%s %.1f\n", StepPathName(ChosenStepPath()), times[times.size() / 2]);
  return 0;
}
