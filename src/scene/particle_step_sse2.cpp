// Two particles at a time with SSE2, which every x86-64 CPU has.
#include "scene/step_path_kernels.h"

#if defined(VENDRASIL_X86_STEP_PATHS)

#include <emmintrin.h>

#include "scene/step_kernel.h"

namespace {

// Signed 32-bit integers in the low half of each 64-bit lane; the high halves are don't-care.
struct Sse2Lanes {
  static constexpr size_t Width = 2;
  using Doubles = __m128d;

  static Doubles Broadcast(double value) { return _mm_set1_pd(value); }
  static Doubles Load(const double* from) { return _mm_load_pd(from); }
  // From values stored one by one: two loads, as one wide load could not take them straight
  // from the pending stores.
  static Doubles LoadScalars(const double* from) { return _mm_setr_pd(from[0], from[1]); }
  static void Store(double* to, Doubles value) { _mm_store_pd(to, value); }
  static Doubles Add(Doubles a, Doubles b) { return _mm_add_pd(a, b); }
  static Doubles Sub(Doubles a, Doubles b) { return _mm_sub_pd(a, b); }
  static Doubles Mul(Doubles a, Doubles b) { return _mm_mul_pd(a, b); }
  static Doubles Div(Doubles a, Doubles b) { return _mm_div_pd(a, b); }
  static Doubles Sqrt(Doubles a) { return _mm_sqrt_pd(a); }
  static Doubles ArcTangent(Doubles y, Doubles x) {
#if defined(VENDRASIL_SLEEF)
    return Sleef_cinz_atan2d2_u35sse2(y, x);
#else
    return ArcTangentLaneByLane<Sse2Lanes>(y, x);
#endif
  }

  // SSE2 multiplies unsigned only; a negative factor adds 2^32 times the other to the
  // unsigned product, which the two masked terms take back out of the high half.
  static __m128i HighHalf(__m128i a, __m128i b) {
    const __m128i unsignedHigh = _mm_srli_epi64(_mm_mul_epu32(a, b), 32);
    const __m128i fix = _mm_add_epi32(_mm_and_si128(_mm_srai_epi32(a, 31), b),
                                      _mm_and_si128(_mm_srai_epi32(b, 31), a));
    return _mm_sub_epi32(unsignedHigh, fix);
  }
  static __m128i Nine(__m128i h) { return _mm_add_epi32(_mm_slli_epi32(h, 3), h); }
  static Doubles SineOfPhases(__m128i phase) {
    const __m128i u = _mm_srai_epi32(
        _mm_sub_epi32(_mm_add_epi32(phase, phase), _mm_set1_epi32(INT32_MIN)), 2);
    const __m128i h = HighHalf(u, u);
    const __m128i secondHalf = _mm_srai_epi32(phase, 31);
    const __m128i a = _mm_sub_epi32(_mm_add_epi32(h, h), _mm_set1_epi32(0x70000000));
    const __m128i q = _mm_xor_si128(_mm_sub_epi32(Nine(h), _mm_set1_epi32(0x24000000)), secondHalf);
    const __m128i g = HighHalf(a, h);
    const __m128i f = _mm_add_epi32(Nine(g), _mm_set1_epi32(0x44A00000));
    const __m128i r = HighHalf(f, q);
    const __m128i packed = _mm_shuffle_epi32(r, _MM_SHUFFLE(3, 1, 2, 0));
    return _mm_mul_pd(_mm_cvtepi32_pd(packed), _mm_set1_pd(ResultScale));
  }
  static __m128i Phases(Doubles angle) {
    const __m128d scaled = _mm_mul_pd(angle, _mm_set1_pd(PhaseScale));
    return _mm_castpd_si128(_mm_add_pd(scaled, _mm_set1_pd(PhaseBias)));
  }
  static Doubles Sine(Doubles angle) { return SineOfPhases(Phases(angle)); }
  static Doubles Cosine(Doubles angle) {
    return SineOfPhases(_mm_add_epi32(Phases(angle), _mm_set1_epi32(QuarterTurn)));
  }
  static Doubles KeepWhereZero(Doubles distance, Doubles kept, Doubles moved) {
    const __m128d zero = _mm_cmpeq_pd(distance, _mm_setzero_pd());
    return _mm_or_pd(_mm_and_pd(zero, kept), _mm_andnot_pd(zero, moved));
  }
  static unsigned VisibleLanes(Doubles x, Doubles y, double lastX, double lastY) {
    const __m128d from = _mm_set1_pd(VisibleFrom);
    const __m128d inside = _mm_and_pd(
        _mm_and_pd(_mm_cmpge_pd(x, from), _mm_cmpge_pd(y, from)),
        _mm_and_pd(_mm_cmple_pd(x, _mm_set1_pd(lastX)), _mm_cmple_pd(y, _mm_set1_pd(lastY))));
    return static_cast<unsigned>(_mm_movemask_pd(inside));
  }
  // SSE2 has no 32-bit product: the index is formed in doubles, where it is exact, and
  // converted once. Truncation is floor for the visible lanes, the only ones used.
  static Doubles Whole(Doubles value) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(value)); }
  static void StoreIndex(int32_t* to, Doubles index) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_cvttpd_epi32(index));
  }
  static void PixelIndices(Doubles x, Doubles y, uint32_t width, int32_t (*indices)[2]) {
    const __m128d half = _mm_set1_pd(DotOffset);
    const __m128d w = _mm_set1_pd(static_cast<double>(width));
    const __m128d column = Whole(x);
    const __m128d nextColumn = Whole(_mm_add_pd(x, half));
    const __m128d row = _mm_mul_pd(Whole(y), w);
    const __m128d nextRow = _mm_mul_pd(Whole(_mm_add_pd(y, half)), w);
    StoreIndex(indices[0], _mm_add_pd(column, row));
    StoreIndex(indices[1], _mm_add_pd(nextColumn, row));
    StoreIndex(indices[2], _mm_add_pd(column, nextRow));
    StoreIndex(indices[3], _mm_add_pd(nextColumn, nextRow));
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

void StepOnSse2Path(Particle* particles, size_t count, const StepInputs& inputs) {
  StepInBlocks<Sse2Lanes>(particles, count, inputs);
}

void ArcTangentsOnSse2Path(const double* ys, const double* xs, double* angles, size_t count) {
  ArcTangentsInBlocks<Sse2Lanes>(ys, xs, angles, count);
}

#endif
