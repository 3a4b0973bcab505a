// The portable path: the block structure with one lane.
#include "scene/step_kernel.h"

void StepOnScalarPath(Particle* particles, size_t count, const StepInputs& inputs) {
  StepInBlocks<ScalarLanes>(particles, count, inputs);
}

void ArcTangentsOnScalarPath(const double* ys, const double* xs, double* angles, size_t count) {
  ArcTangentsInBlocks<ScalarLanes>(ys, xs, angles, count);
}
