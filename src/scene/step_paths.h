// The ways StepParticles can run: one lane at a time in portable code, or two or four particles
// at a time with SSE2 or AVX2 on x86-64 (SSE2 also over WebAssembly's SIMD). All give the bits
// of StepParticlesPlain; the tests and the benchmark run each path this CPU offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/particle_field.h"

enum class StepPath { Scalar, Sse2, Avx2 };

// The paths this CPU can run, slowest first; Scalar is always among them.
std::vector<StepPath> StepPathsOnThisMachine();
// The path StepParticles takes: the last of StepPathsOnThisMachine, chosen once.
StepPath ChosenStepPath();
// "scalar", "sse2" or "avx2".
const char* StepPathName(StepPath path);
// The law's arc tangent of each pair (ys[i], xs[i]) into angles[i], as the given path works it
// out; every path gives the same bits.
void ArcTangentsOn(StepPath path, const double* ys, const double* xs, double* angles, size_t count);
// StepParticles on the given path, which must be one of StepPathsOnThisMachine.
void StepParticlesOn(StepPath path, ParticleField& field, int32_t repelRadius, int32_t pointerX,
                     int32_t pointerY, PixelView pixels, SecondsClock secondsNow);
