// The step's paths as the dispatcher calls them; each lives in a file of its own, compiled for
// its instruction set.
#pragma once

#include <cstddef>

#include "scene/particle_field.h"

// One frame's inputs of the motion law, converted to double once.
struct StepInputs {
  double Radius;
  double PointerX;
  double PointerY;
  PixelView Pixels;
  SecondsClock SecondsNow;
};

// Each moves and plots particles[0 .. count - 1] in index order; each arc tangent function
// sets angles[i] to the law's arc tangent of (ys[i], xs[i]) as that path works it out.
void StepOnScalarPath(Particle* particles, size_t count, const StepInputs& inputs);
void ArcTangentsOnScalarPath(const double* ys, const double* xs, double* angles, size_t count);
#if defined(__x86_64__) || defined(_M_X64)
#define VENDRASIL_X86_STEP_PATHS 1
void StepOnSse2Path(Particle* particles, size_t count, const StepInputs& inputs);
void ArcTangentsOnSse2Path(const double* ys, const double* xs, double* angles, size_t count);
void StepOnAvx2Path(Particle* particles, size_t count, const StepInputs& inputs);
void ArcTangentsOnAvx2Path(const double* ys, const double* xs, double* angles, size_t count);
#endif
