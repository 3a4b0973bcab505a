// The law's two-argument arc tangent. Where the system has SLEEF, its deterministic arc tangent
// without FMA: its portable, SSE2 and AVX versions give the same bits, so a block of particles
// takes one vector call and no path's results differ from another's. The 3.5-ULP version: the
// angle only feeds the fast sine and cosine, whose error is some 10^12 times larger, and it is
// twice as fast as the 1-ULP one. Elsewhere the C library's, one value at a time on every path.
#pragma once

#include <cmath>

#if defined(VENDRASIL_SLEEF)
#include <sleef.h>
#endif

inline double ArcTangent(double y, double x) {
#if defined(VENDRASIL_SLEEF)
  return Sleef_cinz_atan2d1_u35purec(y, x);
#else
  return std::atan2(y, x);
#endif
}
