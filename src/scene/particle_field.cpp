#include "scene/particle_field.h"

#include <cmath>
#include <cstddef>

#include "scene/arc_tangent.h"
#include "scene/fast_trig.h"
#include "scene/motion_law.h"

namespace {

constexpr int32_t RadiusStep = 100;
constexpr int32_t RadiusFloor = 10;
constexpr float RadiusFactor = 5.0f;

// Index of the pixel under (column, row); the caller has checked that it lies on the pixels.
size_t PixelIndex(double column, double row, uint32_t width) {
  return static_cast<size_t>(std::floor(column)) + static_cast<size_t>(std::floor(row)) * width;
}

}  // namespace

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
    particle.X = ((FastCos(t1) * HorizontalWobble + push) * sinA + x) +
                 (particle.HomeX - x) / ReturnDivisor;
    const double cosA = FastCos(angle);
    const double t2 = secondsNow();
    particle.Y = ((FastSin(t2 / VerticalWobbleTimeDivisor) * VerticalWobble + push) * cosA + y) +
                 (particle.HomeY - y) / ReturnDivisor;
    PlotParticle(particle, pixels);
  }
}

void PlotParticle(const Particle& particle, PixelView pixels) {
  const double x = particle.X;
  const double y = particle.Y;
  // Written so that NaN fails: every comparison with NaN is false.
  const bool visible = x >= VisibleFrom && y >= VisibleFrom &&
                       x <= static_cast<double>(pixels.Width) - 1.0 &&
                       y <= static_cast<double>(pixels.Height) - 1.0;
  if (!visible || pixels.Bits == nullptr) {
    return;
  }
  const uint32_t width = pixels.Width;
  pixels.Bits[PixelIndex(x, y, width)] = particle.Color;
  pixels.Bits[PixelIndex(x + DotOffset, y, width)] = particle.Color;
  pixels.Bits[PixelIndex(x, y + DotOffset, width)] = particle.Color;
  pixels.Bits[PixelIndex(x + DotOffset, y + DotOffset, width)] = particle.Color;
}
