// Four particles at a time with AVX2, on CPUs that have it (the dispatcher asks). Compiled for
// AVX2 by the pragma below rather than by a flag, so the file builds with the same options
// everywhere; FMA stays off, so every product and sum rounds on its own.
#include "scene/step_path_kernels.h"

#if defined(VENDRASIL_X86_STEP_PATHS)

#include <immintrin.h>

// The kernel's own includes, before the instruction set changes: their inline functions stay
// compiled for every x86-64.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "scene/arc_tangent.h"
#include "scene/motion_law.h"
#include "scene/particle_field.h"
#include "scene/sine_polynomial.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "scene/step_kernel.h"

#if defined(VENDRASIL_SLEEF)
// sleef.h declares its AVX functions only where the whole file is compiled for AVX; here only
// the functions below are, so the one this path calls is named here.
extern "C" __m256d Sleef_cinz_atan2d4_u35avx(__m256d y, __m256d x);
#endif

namespace {

// Signed 32-bit integers in the low half of each 64-bit lane; the high halves are don't-care.
struct Avx2Lanes {
  static constexpr size_t Width = 4;
  using Doubles = __m256d;

  static Doubles Broadcast(double value) { return _mm256_set1_pd(value); }
  static Doubles Load(const double* from) { return _mm256_load_pd(from); }
  // From values stored one by one: four loads, as one wide load could not take them straight
  // from the pending stores.
  static Doubles LoadScalars(const double* from) {
    return _mm256_setr_pd(from[0], from[1], from[2], from[3]);
  }
  static void Store(double* to, Doubles value) { _mm256_store_pd(to, value); }
  static Doubles Add(Doubles a, Doubles b) { return _mm256_add_pd(a, b); }
  static Doubles Sub(Doubles a, Doubles b) { return _mm256_sub_pd(a, b); }
  static Doubles Mul(Doubles a, Doubles b) { return _mm256_mul_pd(a, b); }
  static Doubles Div(Doubles a, Doubles b) { return _mm256_div_pd(a, b); }
  static Doubles Sqrt(Doubles a) { return _mm256_sqrt_pd(a); }
  static Doubles ArcTangent(Doubles y, Doubles x) {
#if defined(VENDRASIL_SLEEF)
    return Sleef_cinz_atan2d4_u35avx(y, x);
#else
    return ArcTangentLaneByLane<Avx2Lanes>(y, x);
#endif
  }

  static __m256i HighHalf(__m256i a, __m256i b) {
    return _mm256_srli_epi64(_mm256_mul_epi32(a, b), 32);
  }
  static __m256i Nine(__m256i h) { return _mm256_add_epi32(_mm256_slli_epi32(h, 3), h); }
  static Doubles SineOfPhases(__m256i phase) {
    const __m256i u = _mm256_srai_epi32(
        _mm256_sub_epi32(_mm256_add_epi32(phase, phase), _mm256_set1_epi32(INT32_MIN)), 2);
    const __m256i h = HighHalf(u, u);
    const __m256i secondHalf = _mm256_srai_epi32(phase, 31);
    const __m256i a = _mm256_sub_epi32(_mm256_add_epi32(h, h), _mm256_set1_epi32(0x70000000));
    const __m256i q =
        _mm256_xor_si256(_mm256_sub_epi32(Nine(h), _mm256_set1_epi32(0x24000000)), secondHalf);
    const __m256i g = HighHalf(a, h);
    const __m256i f = _mm256_add_epi32(Nine(g), _mm256_set1_epi32(0x44A00000));
    const __m256i r = HighHalf(f, q);
    const __m256i packed = _mm256_permutevar8x32_epi32(r, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(packed)),
                         _mm256_set1_pd(ResultScale));
  }
  static __m256i Phases(Doubles angle) {
    const __m256d scaled = _mm256_mul_pd(angle, _mm256_set1_pd(PhaseScale));
    return _mm256_castpd_si256(_mm256_add_pd(scaled, _mm256_set1_pd(PhaseBias)));
  }
  static Doubles Sine(Doubles angle) { return SineOfPhases(Phases(angle)); }
  static Doubles Cosine(Doubles angle) {
    return SineOfPhases(_mm256_add_epi32(Phases(angle), _mm256_set1_epi32(QuarterTurn)));
  }
  static Doubles KeepWhereZero(Doubles distance, Doubles kept, Doubles moved) {
    return _mm256_blendv_pd(moved, kept, _mm256_cmp_pd(distance, _mm256_setzero_pd(), _CMP_EQ_OQ));
  }
  static unsigned VisibleLanes(Doubles x, Doubles y, double lastX, double lastY) {
    const __m256d from = _mm256_set1_pd(VisibleFrom);
    const __m256d inside =
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(x, from, _CMP_GE_OQ),
                                    _mm256_cmp_pd(y, from, _CMP_GE_OQ)),
                      _mm256_and_pd(_mm256_cmp_pd(x, _mm256_set1_pd(lastX), _CMP_LE_OQ),
                                    _mm256_cmp_pd(y, _mm256_set1_pd(lastY), _CMP_LE_OQ)));
    return static_cast<unsigned>(_mm256_movemask_pd(inside));
  }
  // Truncation is floor for the visible lanes, the only ones used.
  static void PixelIndices(Doubles x, Doubles y, uint32_t width, int32_t (*indices)[4]) {
    const __m256d half = _mm256_set1_pd(DotOffset);
    const __m128i w = _mm_set1_epi32(static_cast<int32_t>(width));
    const __m128i column = _mm256_cvttpd_epi32(x);
    const __m128i nextColumn = _mm256_cvttpd_epi32(_mm256_add_pd(x, half));
    const __m128i row = _mm_mullo_epi32(_mm256_cvttpd_epi32(y), w);
    const __m128i nextRow = _mm_mullo_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(y, half)), w);
    _mm_store_si128(reinterpret_cast<__m128i*>(indices[0]), _mm_add_epi32(column, row));
    _mm_store_si128(reinterpret_cast<__m128i*>(indices[1]), _mm_add_epi32(nextColumn, row));
    _mm_store_si128(reinterpret_cast<__m128i*>(indices[2]), _mm_add_epi32(column, nextRow));
    _mm_store_si128(reinterpret_cast<__m128i*>(indices[3]), _mm_add_epi32(nextColumn, nextRow));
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

}  // namespace

void StepOnAvx2Path(Particle* particles, size_t count, const StepInputs& inputs) {
  StepInBlocks<Avx2Lanes>(particles, count, inputs);
}

void ArcTangentsOnAvx2Path(const double* ys, const double* xs, double* angles, size_t count) {
  ArcTangentsInBlocks<Avx2Lanes>(ys, xs, angles, count);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
