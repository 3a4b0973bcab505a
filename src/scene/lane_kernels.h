// The step's kernel (lane_kernel.h) over each lane record this build has, each compiled for its
// instruction set: portable::... over ScalarLanes and Sse2Lanes, avx2::... over Avx2Lanes. Any
// file may include it (the driver does, to read its clock inline): everything here has internal
// linkage, so no copy compiled for one instruction set can stand in for another's.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "scene/arc_tangent.h"
#include "knobs.h"
#include "scene/particle_field.h"
#include "scene/scalar_lanes.h"
#include "scene/sine_polynomial.h"

#if defined(__x86_64__) || defined(_M_X64)
#define VENDRASIL_X86_STEP_PATHS 1
#endif
// WebAssembly with SIMD takes the SSE2 lanes too: its compiler maps their intrinsics onto its
// own two-lane double vectors.
#if defined(VENDRASIL_X86_STEP_PATHS) || (defined(__wasm_simd128__) && defined(__SSE2__))
#define VENDRASIL_SSE2_STEP_PATH 1
#include "scene/sse2_lanes.h"
#endif

// The vector paths load X and Y, and HomeX and HomeY, as pairs, and all four as one row.
static_assert(offsetof(Particle, Y) == offsetof(Particle, X) + sizeof(double) &&
              offsetof(Particle, HomeX) == offsetof(Particle, X) + 2 * sizeof(double) &&
              offsetof(Particle, HomeY) == offsetof(Particle, X) + 3 * sizeof(double));

// One frame's inputs of the motion law, converted to double once.
struct StepInputs {
  double Radius;
  double PointerX;
  double PointerY;
  PixelView Pixels;
};

// A clock read as its raw counter (see timed_step.h): each reading is kept as the ticks since
// OriginTicks, and a block's worth is scaled at once, OriginSeconds + elapsed x SecondsPerTick,
// with the bits of a reading scaled on its own.
template <class Clock>
struct CountedClock {
  const Clock* Source;
  uint64_t OriginTicks;
  double OriginSeconds;
  double SecondsPerTick;
};

namespace {
namespace portable {
#include "scene/lane_kernel.h"
}  // namespace portable
}  // namespace

#if defined(VENDRASIL_X86_STEP_PATHS)
#include "scene/avx2_lanes.h"
#endif
