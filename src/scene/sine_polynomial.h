// The fast sine's phase and polynomial, one value at a time. Shared by the out-of-line FastSin
// and FastCos and by the step's one-lane path, so that both are the same code.
#pragma once

#include <bit>
#include <cstdint>

// 2^32 / (2 pi): phase units per radian.
inline constexpr double PhaseScale = std::bit_cast<double>(uint64_t{0x41C45F306DC9C883});
// 1.5 * 2^52: after adding it, the low 32 bits of the pattern hold the rounded phase.
inline constexpr double PhaseBias = std::bit_cast<double>(uint64_t{0x4338000000000000});
// The double nearest to -1/161906688; maps the crest of the first half-turn to exactly 1.0.
inline constexpr double ResultScale = std::bit_cast<double>(uint64_t{0xBE3A87053BA28844});
// Added to a phase to turn the sine into the cosine.
inline constexpr uint32_t QuarterTurn = 0x40000000u;

static_assert(PhaseScale == 683565275.5764316);
static_assert(PhaseBias == 6755399441055744.0);

// One full turn is 2^32. The multiplication and the addition stay two separate roundings.
inline uint32_t PhaseOfAngle(double angle) {
  const double scaled = angle * PhaseScale;
  const double biased = scaled + PhaseBias;
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(biased));
}

// Upper 32 bits of the exact 64-bit product, which is floor(a * b / 2^32).
inline int32_t HighHalf(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 32);
}

// The polynomial in 32-bit integers, wrapping where the phase wraps and nowhere else.
inline double SineOfPhase(uint32_t phase) {
  const int32_t u = static_cast<int32_t>(2u * phase - 0x80000000u) >> 2;
  const int32_t h = HighHalf(u, u);
  // All ones in the second half-turn, where the XOR below flips q to its ones' complement.
  const int32_t secondHalf = static_cast<int32_t>(phase) >> 31;
  const int32_t a = 2 * h - 0x70000000;
  const int32_t q = (9 * h - 0x24000000) ^ secondHalf;
  const int32_t g = HighHalf(a, h);
  const int32_t f = 9 * g + 0x44A00000;
  const int32_t r = HighHalf(f, q);
  return static_cast<double>(r) * ResultScale;
}
