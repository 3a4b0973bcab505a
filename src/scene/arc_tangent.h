// The constants of the law's own arc tangent (ArcTangentOf in lane_kernel.h). Written for this
// program rather than taken from a library, so that every path of the step and every platform's
// build give the same bits: only IEEE additions, multiplications and one division, in one
// order, no fused multiply-add.
#pragma once

#include <limits>

// tan(pi/8) = sqrt(2) - 1, rounded: where the argument is reduced by a quarter of pi.
inline constexpr double TanEighthTurn = 0x1.a827999fcef32p-2;
// pi/4 in two parts: the high part has three trailing zero bits, so its products with 0 to 4
// are exact; the low part is pi/4 minus it, rounded.
inline constexpr double QuarterPiHigh = 0x1.921fb54442d18p-1;
inline constexpr double QuarterPiLow = 0x1.1a62633145c07p-55;
// Pairs whose larger magnitude lies above ArcTangentLarge are scaled by ArcTangentDownScale,
// a power of two, so that the sum of the two stays finite.
inline constexpr double ArcTangentLarge = 0x1p1000;
inline constexpr double ArcTangentDownScale = 0x1p-24;
inline constexpr double ArcTangentInfinity = std::numeric_limits<double>::infinity();
// The angle where either argument is NaN.
inline constexpr double ArcTangentNaN = std::numeric_limits<double>::quiet_NaN();
// P(s), highest power first, with (atan u - u) / u^3 ~ P(u^2) for |u| <= tan(pi/8): a
// Chebyshev fit of degree 10, whose error there is below 6e-18 of atan u.
inline constexpr double ArcTangentCoefficients[] = {
    -0x1.3a2b7a07caea9p-6, 0x1.41603647c7a7cp-5, -0x1.a098bb6ba4941p-5, 0x1.dfe61e80903d2p-5,
    -0x1.10fa75382537fp-4, 0x1.3b1262d95579ep-4, -0x1.745d0b26b83e7p-4, 0x1.c71c7185314cbp-4,
    -0x1.24924924360cbp-3, 0x1.999999999934ap-3, -0x1.5555555555555p-2,
};
