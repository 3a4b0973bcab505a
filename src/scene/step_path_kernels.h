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

// Each moves and plots particles[0 .. count - 1] in index order.
void StepOnScalarPath(Particle* particles, size_t count, const StepInputs& inputs);
#if defined(__x86_64__) || defined(_M_X64)
#define VENDRASIL_X86_STEP_PATHS 1
void StepOnSse2Path(Particle* particles, size_t count, const StepInputs& inputs);
void StepOnAvx2Path(Particle* particles, size_t count, const StepInputs& inputs);
#endif
