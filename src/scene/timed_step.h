// StepParticles, and the plain step it is held to, with a clock of the caller's type, so that
// the clock is read inline on the step's hot path: any callable that gives seconds as a double.
// The program passes its platform's inline counter read; the scene sees only this interface.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "knobs.h"
#include "scene/fast_trig.h"
#include "scene/lane_kernels.h"
#include "scene/particle_field.h"
#include "scene/step_paths.h"

namespace {

// The step's blocks on one path, `clock` read as the kernel reads it.
template <class Clock>
void StepOnPath(StepPath path, Particle* particles, size_t count, const StepInputs& inputs,
                Clock clock) {
  // The vector paths index pixels in 32 bits; the one-lane path in size_t. No window comes
  // near 2^31 pixels, but a view that did would still be plotted right.
  const bool narrowIndices =
      uint64_t{inputs.Pixels.Width} * inputs.Pixels.Height <= uint64_t{INT32_MAX};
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
  (void)path;
  (void)narrowIndices;
  portable::StepInBlocks<ScalarLanes>(particles, count, inputs, clock);
}

// A clock that may also offer its counter: CountsTicks(), Ticks() and Scale() with
// OriginTicks, OriginSeconds and SecondsPerTick, each of its readings then being
// OriginSeconds + double(int64(Ticks() - OriginTicks)) x SecondsPerTick.
template <class Clock>
concept OffersItsCounter = requires(const Clock& clock) {
  { clock.CountsTicks() } -> std::convertible_to<bool>;
  { clock.Ticks() } -> std::convertible_to<uint64_t>;
  clock.Scale().OriginTicks;
  clock.Scale().OriginSeconds;
  clock.Scale().SecondsPerTick;
};

// StepParticlesOn reading `clock` twice per particle, in the law's order; `path` must be one of
// StepPathsOnThisMachine. Every path gives the bits of StepParticlesPlain for the same readings.
// A clock that counts ticks is read as its counter and scaled a block at a time: the same
// seconds, fewer operations beside each reading.
template <class Clock>
void StepParticlesWithClock(StepPath path, ParticleField& field, int32_t repelRadius,
                            int32_t pointerX, int32_t pointerY, PixelView pixels, Clock clock) {
  const StepInputs inputs{static_cast<double>(repelRadius), static_cast<double>(pointerX),
                          static_cast<double>(pointerY), pixels};
  if constexpr (OffersItsCounter<Clock>) {
    if (clock.CountsTicks()) {
      const auto& scale = clock.Scale();
      StepOnPath(path, field.data(), field.size(), inputs,
                 CountedClock<Clock>{&clock, scale.OriginTicks, scale.OriginSeconds,
                                     scale.SecondsPerTick});
      return;
    }
  }
  StepOnPath(path, field.data(), field.size(), inputs, clock);
}

// StepParticlesPlain reading `clock` as the vector paths read theirs, so that the plain law can
// be timed with the same inline counter as they are.
template <class Clock>
void StepParticlesPlainWithClock(ParticleField& field, int32_t repelRadius, int32_t pointerX,
                                 int32_t pointerY, PixelView pixels, Clock clock) {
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
    const double t1 = clock();
    particle.X =
        ((FastCos(t1) * HorizontalWobble + push) * sinA + x) + (particle.HomeX - x) / ReturnDivisor;
    const double cosA = FastCos(angle);
    const double t2 = clock();
    particle.Y = ((FastSin(t2 / VerticalWobbleTimeDivisor) * VerticalWobble + push) * cosA + y) +
                 (particle.HomeY - y) / ReturnDivisor;
    PlotParticle(particle, pixels);
  }
}

}  // namespace
