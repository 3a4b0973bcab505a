// Four lanes with AVX2, on CPUs that have it (the dispatcher asks): the lane operations of the
// step's kernel on __m256d, and the kernel compiled for them. Compiled for AVX2 by the pragma
// below rather than by a flag, so every file builds with the same options; FMA stays off, so
// every product and sum rounds on its own. Integers are signed 32-bit values in the low half
// of each 64-bit lane; the high halves are don't-care. Included by lane_kernels.h only.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "scene/particle_field.h"
#include "scene/scalar_lanes.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

struct Avx2Lanes {
  static constexpr size_t Width = 4;
  static constexpr int64_t TwoToThe52Bits = 0x4330000000000000;
  using Doubles = __m256d;
  using Mask = __m256d;  // all ones or all zeros per lane
  using Ints = __m256i;
  using Index = int32_t;

  static Doubles Broadcast(double value) { return _mm256_set1_pd(value); }
  static Doubles Load(const double* from) { return _mm256_load_pd(from); }
  // From values stored one by one: four loads, as one wide load could not take them straight
  // from the pending stores.
  static Doubles LoadScalars(const double* from) {
    return _mm256_setr_pd(from[0], from[1], from[2], from[3]);
  }
  // Each whole number from 32-byte aligned memory rounded to the nearest double, as one
  // conversion rounds it: the signed high half times 2^32 and the low half are both exact (the
  // low half through the bits of 2^52 + low), so their sum is the one rounding.
  static Doubles DoublesOfWholes(const int64_t* from) {
    const __m256i wholes = _mm256_load_si256(reinterpret_cast<const __m256i*>(from));
    const __m256d high = _mm256_cvtepi32_pd(_mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(wholes, _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7))));
    const __m256i lowBits = _mm256_blend_epi32(wholes, _mm256_set1_epi64x(TwoToThe52Bits), 0xAA);
    const __m256d low = _mm256_sub_pd(_mm256_castsi256_pd(lowBits), _mm256_set1_pd(0x1p52));
    return _mm256_add_pd(_mm256_mul_pd(high, _mm256_set1_pd(0x1p32)), low);
  }
  static void Store(double* to, Doubles value) { _mm256_store_pd(to, value); }
  static Doubles Add(Doubles a, Doubles b) { return _mm256_add_pd(a, b); }
  static Doubles Sub(Doubles a, Doubles b) { return _mm256_sub_pd(a, b); }
  static Doubles Mul(Doubles a, Doubles b) { return _mm256_mul_pd(a, b); }
  static Doubles Div(Doubles a, Doubles b) { return _mm256_div_pd(a, b); }
  static Doubles Sqrt(Doubles a) { return _mm256_sqrt_pd(a); }
  static Doubles Abs(Doubles a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static Doubles Min(Doubles a, Doubles b) { return _mm256_min_pd(a, b); }
  static Doubles Max(Doubles a, Doubles b) { return _mm256_max_pd(a, b); }
  static Doubles WithSignOf(Doubles a, Doubles b) {
    return _mm256_or_pd(a, _mm256_and_pd(b, _mm256_set1_pd(-0.0)));
  }

  static Mask Greater(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static Mask AtLeast(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static Mask AtMost(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static Mask Equal(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static Mask EitherNaN(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_UNORD_Q); }
  static Mask SignSet(Doubles a) {
    return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_castpd_si256(a)));
  }
  static Mask And(Mask a, Mask b) { return _mm256_and_pd(a, b); }
  static Mask Or(Mask a, Mask b) { return _mm256_or_pd(a, b); }
  static Mask Differ(Mask a, Mask b) { return _mm256_xor_pd(a, b); }
  static Doubles Select(Mask where, Doubles ifSet, Doubles ifClear) {
    return _mm256_blendv_pd(ifClear, ifSet, where);
  }
  static unsigned LanesSet(Mask mask) { return static_cast<unsigned>(_mm256_movemask_pd(mask)); }

  static Ints IntsOf(uint32_t value) { return _mm256_set1_epi32(static_cast<int32_t>(value)); }
  static Ints LowBits(Doubles a) { return _mm256_castpd_si256(a); }
  static Ints AddInts(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
  static Ints SubInts(Ints a, Ints b) { return _mm256_sub_epi32(a, b); }
  static Ints XorInts(Ints a, Ints b) { return _mm256_xor_si256(a, b); }
  template <int Bits>
  static Ints ShiftLeft(Ints a) {
    return _mm256_slli_epi32(a, Bits);
  }
  template <int Bits>
  static Ints ShiftRightSigned(Ints a) {
    return _mm256_srai_epi32(a, Bits);
  }
  static Ints HighHalf(Ints a, Ints b) { return _mm256_srli_epi64(_mm256_mul_epi32(a, b), 32); }
  static Doubles DoublesOf(Ints a) {
    const __m256i packed =
        _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(packed));
  }

  static Doubles Truncate(Doubles a) {
    return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  }
  static void StoreIndices(Index* to, Doubles index) {
    _mm_store_si128(reinterpret_cast<__m128i*>(to), _mm256_cvttpd_epi32(index));
  }

  // Each particle's X, Y, HomeX, HomeY are one row of a 4 x 4 transpose.
  static void LoadPositions(const Particle* p, Doubles* x, Doubles* y, Doubles* homeX,
                            Doubles* homeY) {
    const __m256d r0 = _mm256_loadu_pd(&p[0].X);
    const __m256d r1 = _mm256_loadu_pd(&p[1].X);
    const __m256d r2 = _mm256_loadu_pd(&p[2].X);
    const __m256d r3 = _mm256_loadu_pd(&p[3].X);
    const __m256d xs01 = _mm256_unpacklo_pd(r0, r1);  // X0 X1 HomeX0 HomeX1
    const __m256d ys01 = _mm256_unpackhi_pd(r0, r1);  // Y0 Y1 HomeY0 HomeY1
    const __m256d xs23 = _mm256_unpacklo_pd(r2, r3);
    const __m256d ys23 = _mm256_unpackhi_pd(r2, r3);
    *x = _mm256_permute2f128_pd(xs01, xs23, 0x20);
    *homeX = _mm256_permute2f128_pd(xs01, xs23, 0x31);
    *y = _mm256_permute2f128_pd(ys01, ys23, 0x20);
    *homeY = _mm256_permute2f128_pd(ys01, ys23, 0x31);
  }
  static void StorePositions(Particle* p, Doubles x, Doubles y) {
    const __m256d even = _mm256_unpacklo_pd(x, y);  // X0 Y0 X2 Y2
    const __m256d odd = _mm256_unpackhi_pd(x, y);   // X1 Y1 X3 Y3
    _mm_storeu_pd(&p[0].X, _mm256_castpd256_pd128(even));
    _mm_storeu_pd(&p[1].X, _mm256_castpd256_pd128(odd));
    _mm_storeu_pd(&p[2].X, _mm256_extractf128_pd(even, 1));
    _mm_storeu_pd(&p[3].X, _mm256_extractf128_pd(odd, 1));
  }
};

// The kernel again, compiled for AVX2: its four-lane path and that path's one-lane tail.
namespace avx2 {
#include "scene/lane_kernel.h"
}  // namespace avx2

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
