// The portable path: the block structure with one lane.
#include "scene/step_kernel.h"

void StepOnScalarPath(Particle* particles, size_t count, const StepInputs& inputs) {
  StepInBlocks<ScalarLanes>(particles, count, inputs);
}
