// One lane in portable code: the lane operations of the step's kernel on plain doubles and
// 32-bit integers. The plain step, FastSin and FastCos, the plot and the tail of every vector
// path take the kernel through it. Internal linkage: see lane_kernel.h.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "scene/particle_field.h"

namespace {

struct ScalarLanes {
  static constexpr size_t Width = 1;
  using Doubles = double;
  using Mask = bool;
  // 32-bit integers that wrap; read as signed where an operation says so.
  using Ints = uint32_t;
  // Pixel indices one lane at a time need not fit 32 bits: the plain step plots any view.
  using Index = size_t;

  static Doubles Broadcast(double value) { return value; }
  static Doubles Load(const double* from) { return *from; }
  static Doubles LoadScalars(const double* from) { return *from; }
  // Each whole number rounded to the nearest double, ties to even, as one conversion rounds it.
  static Doubles DoublesOfWholes(const int64_t* from) { return static_cast<double>(*from); }
  static void Store(double* to, Doubles value) { *to = value; }
  static Doubles Add(Doubles a, Doubles b) { return a + b; }
  static Doubles Sub(Doubles a, Doubles b) { return a - b; }
  static Doubles Mul(Doubles a, Doubles b) { return a * b; }
  static Doubles Div(Doubles a, Doubles b) { return a / b; }
  static Doubles Sqrt(Doubles a) { return std::sqrt(a); }
  static Doubles Abs(Doubles a) { return std::fabs(a); }
  // As the vector instructions do: b when either is NaN.
  static Doubles Min(Doubles a, Doubles b) { return a < b ? a : b; }
  static Doubles Max(Doubles a, Doubles b) { return a > b ? a : b; }
  // The sign bit of b on a, which must have none.
  static Doubles WithSignOf(Doubles a, Doubles b) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(a) |
                                 (std::bit_cast<uint64_t>(b) & 0x8000000000000000u));
  }

  // Comparisons are IEEE's: false when either side is NaN.
  static Mask Greater(Doubles a, Doubles b) { return a > b; }
  static Mask AtLeast(Doubles a, Doubles b) { return a >= b; }
  static Mask AtMost(Doubles a, Doubles b) { return a <= b; }
  static Mask Equal(Doubles a, Doubles b) { return a == b; }
  static Mask EitherNaN(Doubles a, Doubles b) { return std::isnan(a) || std::isnan(b); }
  static Mask SignSet(Doubles a) { return std::signbit(a); }
  static Mask And(Mask a, Mask b) { return a && b; }
  static Mask Or(Mask a, Mask b) { return a || b; }
  static Mask Differ(Mask a, Mask b) { return a != b; }
  static Doubles Select(Mask where, Doubles ifSet, Doubles ifClear) {
    return where ? ifSet : ifClear;
  }
  // Bit k set where lane k's mask is.
  static unsigned LanesSet(Mask mask) { return mask ? 1u : 0u; }

  static Ints IntsOf(uint32_t value) { return value; }
  // The low 32 bits of each lane's bit pattern.
  static Ints LowBits(Doubles a) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(a)); }
  static Ints AddInts(Ints a, Ints b) { return a + b; }
  static Ints SubInts(Ints a, Ints b) { return a - b; }
  static Ints XorInts(Ints a, Ints b) { return a ^ b; }
  template <int Bits>
  static Ints ShiftLeft(Ints a) {
    return a << Bits;
  }
  // Shifted as signed, the sign bit filling in.
  template <int Bits>
  static Ints ShiftRightSigned(Ints a) {
    return static_cast<uint32_t>(static_cast<int32_t>(a) >> Bits);
  }
  // Upper 32 bits of the exact 64-bit product of the two read as signed.
  static Ints HighHalf(Ints a, Ints b) {
    const int64_t product = int64_t{static_cast<int32_t>(a)} * static_cast<int32_t>(b);
    return static_cast<uint32_t>(static_cast<uint64_t>(product) >> 32);
  }
  // Read as signed, exactly.
  static Doubles DoublesOf(Ints a) { return static_cast<double>(static_cast<int32_t>(a)); }

  // Rounded toward zero to a whole number.
  static Doubles Truncate(Doubles a) { return std::trunc(a); }
  // Only a visible lane's index is stored: it is whole and within the view.
  static void StoreIndices(Index* to, Doubles index) { *to = static_cast<size_t>(index); }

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

}  // namespace
