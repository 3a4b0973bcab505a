// The motion law a few particles at a time, written once over a set of lane operations (one,
// two or four doubles wide). Every lane operation is the IEEE operation of the plain step, in
// the plain step's order, so each lane gives the plain step's bits; the arc tangent is the law's
// own at every width. What cannot be done across lanes stays scalar and in index order: the two
// clock readings of each particle and the pixel writes. The clock is read first in each block,
// so that no vector value has to be saved around those calls.
//
// Included by each path's file after the instruction set is chosen, so that the templates below
// are compiled for it; everything here has internal linkage, so no copy compiled for one
// instruction set can stand in for another's. The file's own includes must come first there.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "scene/arc_tangent.h"
#include "scene/motion_law.h"
#include "scene/particle_field.h"
#include "scene/sine_polynomial.h"
#include "scene/step_path_kernels.h"

// The vector paths load X and Y, and HomeX and HomeY, as pairs, and all four as one row.
static_assert(offsetof(Particle, Y) == offsetof(Particle, X) + sizeof(double) &&
              offsetof(Particle, HomeX) == offsetof(Particle, X) + 2 * sizeof(double) &&
              offsetof(Particle, HomeY) == offsetof(Particle, X) + 3 * sizeof(double));

namespace {

// One particle at a time in portable code: the tail of every path, and the path of CPUs
// without vector units we know.
struct ScalarLanes {
  static constexpr size_t Width = 1;
  using Doubles = double;

  static Doubles Broadcast(double value) { return value; }
  static Doubles Load(const double* from) { return *from; }
  static Doubles LoadScalars(const double* from) { return *from; }
  static void Store(double* to, Doubles value) { *to = value; }
  static Doubles Add(Doubles a, Doubles b) { return a + b; }
  static Doubles Sub(Doubles a, Doubles b) { return a - b; }
  static Doubles Mul(Doubles a, Doubles b) { return a * b; }
  static Doubles Div(Doubles a, Doubles b) { return a / b; }
  static Doubles Sqrt(Doubles a) { return std::sqrt(a); }
  static Doubles ArcTangent(Doubles y, Doubles x) { return ::ArcTangent(y, x); }
  static Doubles Sine(Doubles angle) { return SineOfPhase(PhaseOfAngle(angle)); }
  static Doubles Cosine(Doubles angle) { return SineOfPhase(PhaseOfAngle(angle) + QuarterTurn); }
  static Doubles KeepWhereZero(Doubles distance, Doubles kept, Doubles moved) {
    return distance == 0.0 ? kept : moved;
  }
  static unsigned VisibleLanes(Doubles x, Doubles y, double lastX, double lastY) {
    return x >= VisibleFrom && y >= VisibleFrom && x <= lastX && y <= lastY ? 1u : 0u;
  }
  // The four pixel indices of a visible particle, in plot order; lanes that are not visible
  // get indices that are never used.
  static void PixelIndices(Doubles x, Doubles y, uint32_t width, int32_t (*indices)[1]) {
    if (!(x >= VisibleFrom && y >= VisibleFrom && x < 2147483648.0 && y < 2147483648.0)) {
      indices[0][0] = indices[1][0] = indices[2][0] = indices[3][0] = 0;
      return;
    }
    const int32_t w = static_cast<int32_t>(width);
    const int32_t column = static_cast<int32_t>(x);
    const int32_t nextColumn = static_cast<int32_t>(x + DotOffset);
    const int32_t row = static_cast<int32_t>(y) * w;
    const int32_t nextRow = static_cast<int32_t>(y + DotOffset) * w;
    indices[0][0] = column + row;
    indices[1][0] = nextColumn + row;
    indices[2][0] = column + nextRow;
    indices[3][0] = nextColumn + nextRow;
  }
  static void LoadPositions(const Particle* p, Doubles* x, Doubles* y, Doubles* homeX,
                            Doubles* homeY) {
    *x = p->X;
    *y = p->Y;
    *homeX = p->HomeX;
    *homeY = p->HomeY;
  }
  static void StorePositions(Particle* p, Doubles x, Doubles y) {
    p->X = x;
    p->Y = y;
  }
};

// The law's arc tangent one lane at a time, for builds without a vector one.
template <class Lanes>
typename Lanes::Doubles ArcTangentLaneByLane(typename Lanes::Doubles y,
                                             typename Lanes::Doubles x) {
  alignas(32) double ys[Lanes::Width], xs[Lanes::Width], angles[Lanes::Width];
  Lanes::Store(ys, y);
  Lanes::Store(xs, x);
  for (size_t k = 0; k < Lanes::Width; ++k) angles[k] = ::ArcTangent(ys[k], xs[k]);
  return Lanes::Load(angles);
}

template <class Lanes>
inline void StepBlock(Particle* particles, const StepInputs& in) {
  using L = Lanes;
  using D = typename Lanes::Doubles;
  constexpr size_t Width = Lanes::Width;

  // The clock first, while no vector value is live that the calls would make us save.
  alignas(32) double firstTimes[Width], secondTimes[Width];
  for (size_t k = 0; k < Width; ++k) {
    const double dx = particles[k].X - in.PointerX;
    const double dy = particles[k].Y - in.PointerY;
    // The particle under the pointer (its distance, the root of this sum, is 0) stays put and
    // reads no clock, as in the plain step.
    firstTimes[k] = secondTimes[k] = 0.0;
    if (dx * dx + dy * dy != 0.0) {
      firstTimes[k] = in.SecondsNow();
      secondTimes[k] = in.SecondsNow();
    }
  }

  D x, y, homeX, homeY;
  L::LoadPositions(particles, &x, &y, &homeX, &homeY);
  const D dx = L::Sub(x, L::Broadcast(in.PointerX));
  const D dy = L::Sub(y, L::Broadcast(in.PointerY));
  // PointDistance(pointer, position): the same differences, dx * dx rounded first.
  const D distance = L::Sqrt(L::Add(L::Mul(dx, dx), L::Mul(dy, dy)));
  // dx first: angle 0 points straight down, so its sine is the horizontal share.
  const D angle = L::ArcTangent(dx, dy);
  const D push = L::Div(L::Broadcast(in.Radius), distance);
  const D sinA = L::Sine(angle);
  const D cosA = L::Cosine(angle);
  const D wobbleX = L::Mul(L::Cosine(L::LoadScalars(firstTimes)), L::Broadcast(HorizontalWobble));
  const D movedX = L::Add(L::Add(L::Mul(L::Add(wobbleX, push), sinA), x),
                          L::Div(L::Sub(homeX, x), L::Broadcast(ReturnDivisor)));
  // Halving is exact, so this product has the bits of the division by 2.0.
  static_assert(VerticalWobbleTimeDivisor == 2.0);
  const D halfTime = L::Mul(L::LoadScalars(secondTimes), L::Broadcast(0.5));
  const D wobbleY = L::Mul(L::Sine(halfTime), L::Broadcast(VerticalWobble));
  const D movedY = L::Add(L::Add(L::Mul(L::Add(wobbleY, push), cosA), y),
                          L::Div(L::Sub(homeY, y), L::Broadcast(ReturnDivisor)));
  x = L::KeepWhereZero(distance, x, movedX);
  y = L::KeepWhereZero(distance, y, movedY);
  L::StorePositions(particles, x, y);

  const PixelView pixels = in.Pixels;
  if (pixels.Bits == nullptr) return;
  const unsigned visible = L::VisibleLanes(x, y, static_cast<double>(pixels.Width) - 1.0,
                                           static_cast<double>(pixels.Height) - 1.0);
  if (visible == 0) return;
  alignas(32) int32_t indices[4][Width] = {};
  L::PixelIndices(x, y, pixels.Width, indices);
  for (size_t k = 0; k < Width; ++k) {
    if (((visible >> k) & 1u) == 0) continue;
    const uint32_t color = particles[k].Color;
    pixels.Bits[indices[0][k]] = color;
    pixels.Bits[indices[1][k]] = color;
    pixels.Bits[indices[2][k]] = color;
    pixels.Bits[indices[3][k]] = color;
  }
}

// The law's arc tangent of each pair, Lanes::Width pairs at a time as the step takes them.
template <class Lanes>
void ArcTangentsInBlocks(const double* ys, const double* xs, double* angles, size_t count) {
  constexpr size_t Width = Lanes::Width;
  size_t index = 0;
  for (; index + Width <= count; index += Width) {
    alignas(32) double y[Width], x[Width], angle[Width];
    for (size_t k = 0; k < Width; ++k) {
      y[k] = ys[index + k];
      x[k] = xs[index + k];
    }
    Lanes::Store(angle, Lanes::ArcTangent(Lanes::Load(y), Lanes::Load(x)));
    for (size_t k = 0; k < Width; ++k) angles[index + k] = angle[k];
  }
  for (; index < count; ++index) angles[index] = ::ArcTangent(ys[index], xs[index]);
}

// Whole blocks of Lanes::Width particles, then the rest one at a time. Pixel indices are
// worked out in 32 bits: the view must have fewer than 2^31 pixels.
template <class Lanes>
void StepInBlocks(Particle* particles, size_t count, const StepInputs& inputs) {
  size_t index = 0;
  for (; index + Lanes::Width <= count; index += Lanes::Width) {
    StepBlock<Lanes>(particles + index, inputs);
  }
  for (; index < count; ++index) {
    StepBlock<ScalarLanes>(particles + index, inputs);
  }
}

}  // namespace
