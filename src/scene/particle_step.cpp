// Chooses the step's path once, from what the CPU offers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/lane_kernels.h"
#include "scene/step_paths.h"
#include "scene/timed_step.h"

namespace {

bool PathRunsHere(StepPath path) {
  if (path == StepPath::Scalar) return true;
#if defined(VENDRASIL_SSE2_STEP_PATH)
  if (path == StepPath::Sse2) return true;
#endif
#if defined(VENDRASIL_X86_STEP_PATHS)
  // Asks the OS too: AVX registers are usable only where it saves them.
  if (path == StepPath::Avx2) return __builtin_cpu_supports("avx2") != 0;
#endif
  // A path compiled out of this build ends here too, so callers can try every StepPath without
  // preprocessor checks of their own.
  return false;
}

// Fastest first; allocates nothing, as the first step may be what asks.
StepPath FastestPath() {
  for (StepPath path : {StepPath::Avx2, StepPath::Sse2}) {
    if (PathRunsHere(path)) return path;
  }
  return StepPath::Scalar;
}

}  // namespace

std::vector<StepPath> StepPathsOnThisMachine() {
  std::vector<StepPath> paths;
  // Scalar always runs, so the list is never empty; it goes from the plainest path to the widest.
  for (StepPath path : {StepPath::Scalar, StepPath::Sse2, StepPath::Avx2}) {
    if (PathRunsHere(path)) paths.push_back(path);
  }
  return paths;
}

StepPath ChosenStepPath() {
  // Initialised on the first call only, so the CPU is asked once and later steps all take the same
  // path.
  static const StepPath chosen = FastestPath();
  return chosen;
}

const char* StepPathName(StepPath path) {
  switch (path) {
    case StepPath::Scalar: return "scalar";
    case StepPath::Sse2: return "sse2";
    case StepPath::Avx2: return "avx2";
  }
  // Reached only by a value outside the enumeration.
  return "unknown";
}

void StepParticlesOn(StepPath path, ParticleField& field, int32_t repelRadius, int32_t pointerX,
                     int32_t pointerY, PixelView pixels, SecondsClock secondsNow) {
  StepParticlesWithClock(path, field, repelRadius, pointerX, pointerY, pixels, secondsNow);
}

// The path is not checked against the CPU here: pass one that StepPathsOnThisMachine lists, or
// AVX2 instructions may run where they are not supported.
void ArcTangentsOn(StepPath path, const double* ys, const double* xs, double* angles,
                   size_t count) {
#if defined(VENDRASIL_X86_STEP_PATHS)
  if (path == StepPath::Avx2) return avx2::ArcTangentsInBlocks<Avx2Lanes>(ys, xs, angles, count);
#endif
#if defined(VENDRASIL_SSE2_STEP_PATH)
  if (path == StepPath::Sse2) {
    return portable::ArcTangentsInBlocks<Sse2Lanes>(ys, xs, angles, count);
  }
#endif
  // Takes Scalar and also a path this build lacks, such as Sse2 without the SSE2 lanes.
  portable::ArcTangentsInBlocks<ScalarLanes>(ys, xs, angles, count);
}

void StepParticles(ParticleField& field, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                   PixelView pixels, SecondsClock secondsNow) {
  // ChosenStepPath has already passed PathRunsHere, which meets the precondition on the path.
  StepParticlesOn(ChosenStepPath(), field, repelRadius, pointerX, pointerY, pixels, secondsNow);
}
