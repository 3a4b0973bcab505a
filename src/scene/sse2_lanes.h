// Two lanes with SSE2, which every x86-64 CPU has: the lane operations of the step's kernel on
// __m128d. Integers are signed 32-bit values in the low half of each 64-bit lane; the high
// halves are don't-care. Internal linkage: see lane_kernel.h.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "scene/particle_field.h"

namespace {

struct Sse2Lanes {
  static constexpr size_t Width = 2;
  using Doubles = __m128d;
  using Mask = __m128d;  // all ones or all zeros per lane
  using Ints = __m128i;
  using Index = int32_t;

  static Doubles Broadcast(double value) { return _mm_set1_pd(value); }
  static Doubles Load(const double* from) { return _mm_load_pd(from); }
  // From values stored one by one: two loads, as one wide load could not take them straight
  // from the pending stores.
  static Doubles LoadScalars(const double* from) { return _mm_setr_pd(from[0], from[1]); }
  static Doubles DoublesOfWholes(const int64_t* from) {
    return _mm_setr_pd(static_cast<double>(from[0]), static_cast<double>(from[1]));
  }
  static void Store(double* to, Doubles value) { _mm_store_pd(to, value); }
  static Doubles Add(Doubles a, Doubles b) { return _mm_add_pd(a, b); }
  static Doubles Sub(Doubles a, Doubles b) { return _mm_sub_pd(a, b); }
  static Doubles Mul(Doubles a, Doubles b) { return _mm_mul_pd(a, b); }
  static Doubles Div(Doubles a, Doubles b) { return _mm_div_pd(a, b); }
  static Doubles Sqrt(Doubles a) { return _mm_sqrt_pd(a); }
  static Doubles Abs(Doubles a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static Doubles Min(Doubles a, Doubles b) { return _mm_min_pd(a, b); }
  static Doubles Max(Doubles a, Doubles b) { return _mm_max_pd(a, b); }
  static Doubles WithSignOf(Doubles a, Doubles b) {
    return _mm_or_pd(a, _mm_and_pd(b, _mm_set1_pd(-0.0)));
  }

  static Mask Greater(Doubles a, Doubles b) { return _mm_cmpgt_pd(a, b); }
  static Mask AtLeast(Doubles a, Doubles b) { return _mm_cmpge_pd(a, b); }
  static Mask AtMost(Doubles a, Doubles b) { return _mm_cmple_pd(a, b); }
  static Mask Equal(Doubles a, Doubles b) { return _mm_cmpeq_pd(a, b); }
  static Mask EitherNaN(Doubles a, Doubles b) { return _mm_cmpunord_pd(a, b); }
  // The sign bit spread over the lane: the high word's, shifted in.
  static Mask SignSet(Doubles a) {
    const __m128i high = _mm_shuffle_epi32(_mm_castpd_si128(a), _MM_SHUFFLE(3, 3, 1, 1));
    return _mm_castsi128_pd(_mm_srai_epi32(high, 31));
  }
  static Mask And(Mask a, Mask b) { return _mm_and_pd(a, b); }
  static Mask Or(Mask a, Mask b) { return _mm_or_pd(a, b); }
  static Mask Differ(Mask a, Mask b) { return _mm_xor_pd(a, b); }
  static Doubles Select(Mask where, Doubles ifSet, Doubles ifClear) {
    return _mm_or_pd(_mm_and_pd(where, ifSet), _mm_andnot_pd(where, ifClear));
  }
  static unsigned LanesSet(Mask mask) { return static_cast<unsigned>(_mm_movemask_pd(mask)); }

  static Ints IntsOf(uint32_t value) { return _mm_set1_epi32(static_cast<int32_t>(value)); }
  static Ints LowBits(Doubles a) { return _mm_castpd_si128(a); }
  static Ints AddInts(Ints a, Ints b) { return _mm_add_epi32(a, b); }
  static Ints SubInts(Ints a, Ints b) { return _mm_sub_epi32(a, b); }
  static Ints XorInts(Ints a, Ints b) { return _mm_xor_si128(a, b); }
  template <int Bits>
  static Ints ShiftLeft(Ints a) {
    return _mm_slli_epi32(a, Bits);
  }
  template <int Bits>
  static Ints ShiftRightSigned(Ints a) {
    return _mm_srai_epi32(a, Bits);
  }
  // SSE2 multiplies unsigned only; a negative factor adds 2^32 times the other to the
  // unsigned product, which the two masked terms take back out of the high half.
  static Ints HighHalf(Ints a, Ints b) {
    const __m128i unsignedHigh = _mm_srli_epi64(_mm_mul_epu32(a, b), 32);
    const __m128i fix = _mm_add_epi32(_mm_and_si128(_mm_srai_epi32(a, 31), b),
                                      _mm_and_si128(_mm_srai_epi32(b, 31), a));
    return _mm_sub_epi32(unsignedHigh, fix);
  }
  static Doubles DoublesOf(Ints a) {
    return _mm_cvtepi32_pd(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0)));
  }

  // SSE2 has no rounding instruction: through 32-bit integers, which hold every visible lane.
  static Doubles Truncate(Doubles a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
  static void StoreIndices(Index* to, Doubles index) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_cvttpd_epi32(index));
  }

  static void LoadPositions(const Particle* p, Doubles* x, Doubles* y, Doubles* homeX,
                            Doubles* homeY) {
    const __m128d first = _mm_loadu_pd(&p[0].X);
    const __m128d second = _mm_loadu_pd(&p[1].X);
    const __m128d firstHome = _mm_loadu_pd(&p[0].HomeX);
    const __m128d secondHome = _mm_loadu_pd(&p[1].HomeX);
    *x = _mm_unpacklo_pd(first, second);
    *y = _mm_unpackhi_pd(first, second);
    *homeX = _mm_unpacklo_pd(firstHome, secondHome);
    *homeY = _mm_unpackhi_pd(firstHome, secondHome);
  }
  static void StorePositions(Particle* p, Doubles x, Doubles y) {
    _mm_storeu_pd(&p[0].X, _mm_unpacklo_pd(x, y));
    _mm_storeu_pd(&p[1].X, _mm_unpackhi_pd(x, y));
  }
};

}  // namespace
