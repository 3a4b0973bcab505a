#include "scene/particle_field.h"

#include <cmath>
#include <cstddef>

#include "scene/fast_trig.h"
#include "scene/lane_kernels.h"
#include "knobs.h"

ParticleField MakeParticleField(uint32_t particleCount) {
  return ParticleField(particleCount, Particle{});
}

int32_t ComputeBaseRadius(float pictureWidth, float pictureHeight) {
  const float largerSide = pictureWidth > pictureHeight ? pictureWidth : pictureHeight;
  return static_cast<int32_t>(std::lrint(RadiusFactor * largerSide));
}

void UpdateRepelRadius(int32_t* repelRadius, int32_t baseRadius, int32_t buttons) {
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
  const double pointerAtX = pointerX;
  const double pointerAtY = pointerY;
  for (Particle& particle : field) {
    const double x = particle.X;
    const double y = particle.Y;
    const double distance = PointDistance(pointerAtX, pointerAtY, x, y);
    // A particle exactly under the pointer has no direction to flee in and an infinite push
    // that would turn its position into NaN for good. It stays put for this frame and is still
    // plotted; the next frame in which the pointer is elsewhere pushes it as usual.
    if (distance == 0.0) {
      PlotParticle(particle, pixels);
      continue;
    }
    // dx first: angle 0 points straight down, so its sine is the horizontal share.
    const double angle = ArcTangent(x - pointerAtX, y - pointerAtY);
    const double push = repelRadius / distance;
    const double sinA = FastSin(angle);
    const double t1 = secondsNow();
    particle.X =
        ((FastCos(t1) * HorizontalWobble + push) * sinA + x) + (particle.HomeX - x) / ReturnDivisor;
    const double cosA = FastCos(angle);
    const double t2 = secondsNow();
    particle.Y = ((FastSin(t2 / VerticalWobbleTimeDivisor) * VerticalWobble + push) * cosA + y) +
                 (particle.HomeY - y) / ReturnDivisor;
    PlotParticle(particle, pixels);
  }
}

void PlotParticle(const Particle& particle, PixelView pixels) {
  const unsigned visible = portable::VisibleLanes<ScalarLanes>(
      particle.X, particle.Y, static_cast<double>(pixels.Width) - 1.0,
      static_cast<double>(pixels.Height) - 1.0);
  if (visible == 0 || pixels.Bits == nullptr) return;
  size_t indices[4][1];
  portable::PixelIndices<ScalarLanes>(particle.X, particle.Y, static_cast<double>(pixels.Width),
                                      indices);
  for (const auto& index : indices) pixels.Bits[index[0]] = particle.Color;
}
