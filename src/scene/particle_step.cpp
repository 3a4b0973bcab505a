// Chooses the step's path once, from what the CPU offers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/step_path_kernels.h"
#include "scene/step_paths.h"

namespace {

bool PathRunsHere(StepPath path) {
  if (path == StepPath::Scalar) return true;
#if defined(VENDRASIL_X86_STEP_PATHS)
  if (path == StepPath::Sse2) return true;
  // Asks the OS too: AVX registers are usable only where it saves them.
  if (path == StepPath::Avx2) return __builtin_cpu_supports("avx2") != 0;
#endif
  return false;
}

// Fastest first; allocates nothing, as the first step may be what asks.
StepPath FastestPath() {
  for (StepPath path : {StepPath::Avx2, StepPath::Sse2}) {
    if (PathRunsHere(path)) return path;
  }
  return StepPath::Scalar;
}

// What each path runs: its step and its arc tangent.
struct PathKernels {
  void (*Step)(Particle* particles, size_t count, const StepInputs& inputs);
  void (*ArcTangents)(const double* ys, const double* xs, double* angles, size_t count);
};

PathKernels KernelsOf(StepPath path) {
  switch (path) {
#if defined(VENDRASIL_X86_STEP_PATHS)
    case StepPath::Avx2:
      return {StepOnAvx2Path, ArcTangentsOnAvx2Path};
    case StepPath::Sse2:
      return {StepOnSse2Path, ArcTangentsOnSse2Path};
#endif
    default:
      return {StepOnScalarPath, ArcTangentsOnScalarPath};
  }
}

}  // namespace

std::vector<StepPath> StepPathsOnThisMachine() {
  std::vector<StepPath> paths;
  for (StepPath path : {StepPath::Scalar, StepPath::Sse2, StepPath::Avx2}) {
    if (PathRunsHere(path)) paths.push_back(path);
  }
  return paths;
}

StepPath ChosenStepPath() {
  static const StepPath chosen = FastestPath();
  return chosen;
}

const char* StepPathName(StepPath path) {
  switch (path) {
    case StepPath::Scalar:
      return "scalar";
    case StepPath::Sse2:
      return "sse2";
    case StepPath::Avx2:
      return "avx2";
  }
  return "unknown";
}

void StepParticlesOn(StepPath path, ParticleField& field, int32_t repelRadius, int32_t pointerX,
                     int32_t pointerY, PixelView pixels, SecondsClock secondsNow) {
  // The paths index pixels in 32 bits. No window comes near 2^31 pixels, but a view that did
  // would still be plotted right.
  if (uint64_t{pixels.Width} * pixels.Height > uint64_t{INT32_MAX}) {
    StepParticlesPlain(field, repelRadius, pointerX, pointerY, pixels, secondsNow);
    return;
  }
  const StepInputs inputs{static_cast<double>(repelRadius), static_cast<double>(pointerX),
                          static_cast<double>(pointerY), pixels, secondsNow};
  KernelsOf(path).Step(field.data(), field.size(), inputs);
}

void ArcTangentsOn(StepPath path, const double* ys, const double* xs, double* angles,
                   size_t count) {
  KernelsOf(path).ArcTangents(ys, xs, angles, count);
}

void StepParticles(ParticleField& field, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                   PixelView pixels, SecondsClock secondsNow) {
  StepParticlesOn(ChosenStepPath(), field, repelRadius, pointerX, pointerY, pixels, secondsNow);
}
