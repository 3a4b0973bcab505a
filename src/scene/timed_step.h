// StepParticles with a clock of the caller's type, so that the clock is read inline on the
// step's hot path: any callable that gives seconds as a double. The program passes its
// platform's inline counter read; the scene sees only this interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/lane_kernels.h"
#include "scene/particle_field.h"
#include "scene/step_paths.h"

namespace {

// StepParticlesOn reading `clock` twice per particle, in the law's order; `path` must be one of
// StepPathsOnThisMachine. Every path gives the bits of StepParticlesPlain for the same readings.
template <class Clock>
void StepParticlesWithClock(StepPath path, ParticleField& field, int32_t repelRadius,
                            int32_t pointerX, int32_t pointerY, PixelView pixels, Clock clock) {
  const StepInputs inputs{static_cast<double>(repelRadius), static_cast<double>(pointerX),
                          static_cast<double>(pointerY), pixels};
  Particle* particles = field.data();
  const size_t count = field.size();
  // The vector paths index pixels in 32 bits; the one-lane path in size_t. No window comes
  // near 2^31 pixels, but a view that did would still be plotted right.
  const bool narrowIndices = uint64_t{pixels.Width} * pixels.Height <= uint64_t{INT32_MAX};
#if defined(VENDRASIL_X86_STEP_PATHS)
  if (narrowIndices && path == StepPath::Avx2) {
    avx2::StepInBlocks<Avx2Lanes>(particles, count, inputs, clock);
    return;
  }
#endif
#if defined(VENDRASIL_SSE2_STEP_PATH)
  if (narrowIndices && path == StepPath::Sse2) {
    portable::StepInBlocks<Sse2Lanes>(particles, count, inputs, clock);
    return;
  }
#endif
  (void)narrowIndices;
  portable::StepInBlocks<ScalarLanes>(particles, count, inputs, clock);
}

}  // namespace
