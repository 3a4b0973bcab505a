// HACK: the SSE2 header of Debian's Emscripten (3.1.6) works _mm_cvttpd_epi32 out one lane at
// a time through lrint, which makes the step's two-lane path slower than its one-lane path.
// This is the same conversion in three vector instructions: WebAssembly's saturating
// truncation, with x86's answer for what it cannot hold (0x80000000 for NaN and anything
// outside the 32-bit range) put back. Included before every file of the web build; remove it
// once the header converts the pairs itself.
#pragma once

#include <emmintrin.h>
#include <wasm_simd128.h>

static inline __m128i VendrasilTruncatePairs(__m128d pairs) {
  const v128_t truncated = wasm_i32x4_trunc_sat_f64x2_zero(static_cast<v128_t>(pairs));
  const v128_t held =
      wasm_v128_and(wasm_f64x2_gt(static_cast<v128_t>(pairs), wasm_f64x2_splat(-2147483649.0)),
                    wasm_f64x2_lt(static_cast<v128_t>(pairs), wasm_f64x2_splat(2147483648.0)));
  // The two 64-bit lanes' answers as the low 32-bit lanes; the high lanes keep the zeros.
  const v128_t chosen = wasm_i32x4_shuffle(held, wasm_i32x4_splat(-1), 0, 2, 4, 5);
  return static_cast<__m128i>(wasm_v128_bitselect(truncated, wasm_i32x4_splat(INT32_MIN), chosen));
}

#define _mm_cvttpd_epi32(pairs) VendrasilTruncatePairs(pairs)
