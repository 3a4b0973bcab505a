/*
 * Builds the particle field, works out the push strength and plots single particles, keeping no
 * state of its own. The strength lives in the caller's variable, so a held button wears it down
 * from one call to the next.
 */
#include "scene/particle_field.h"

#include <cmath>
#include <cstddef>

#include "scene/fast_trig.h"
#include "scene/lane_kernels.h"
#include "scene/timed_step.h"
#include "knobs.h"

ParticleField MakeParticleField(uint32_t particleCount) {
  return ParticleField(particleCount, Particle{});
}

int32_t ComputeBaseRadius(float pictureWidth, float pictureHeight) {
  const float largerSide = pictureWidth > pictureHeight ? pictureWidth : pictureHeight;
  return static_cast<int32_t>(std::lrint(RadiusFactor * largerSide));
}

void UpdateRepelRadius(int32_t* repelRadius, int32_t baseRadius, int32_t buttons) {
  // Compared for equality, so a second button held as well also restores the base. With a floor of
  // 10 and a step of 100, 250 becomes 150, then 50, then 10.
  if (buttons != 1) {
    *repelRadius = baseRadius;
  } else if (*repelRadius < RadiusFloor + RadiusStep) {  // compared first: no overflow
    *repelRadius = RadiusFloor;
  } else {
    *repelRadius -= RadiusStep;
  }
}

void StepParticlesPlain(ParticleField& field, int32_t repelRadius, int32_t pointerX,
                        int32_t pointerY, PixelView pixels, SecondsClock secondsNow) {
  StepParticlesPlainWithClock(field, repelRadius, pointerX, pointerY, pixels, secondsNow);
}

void PlotParticle(const Particle& particle, PixelView pixels) {
  // Widened before the subtraction: a zero width gives -1, which no X passes, instead of wrapping.
  const unsigned visible = portable::VisibleLanes<ScalarLanes>(
      particle.X, particle.Y, static_cast<double>(pixels.Width) - 1.0,
      static_cast<double>(pixels.Height) - 1.0);
  if (visible == 0 || pixels.Bits == nullptr) return;
  size_t indices[4][1];
  portable::PixelIndices<ScalarLanes>(particle.X, particle.Y, static_cast<double>(pixels.Width),
                                      indices);
  for (const auto& index : indices) pixels.Bits[index[0]] = particle.Color;
}
