// The constants of the motion law and the plot, shared by the plain step and the fast paths.
#pragma once

inline constexpr double HorizontalWobble = 4.0;
inline constexpr double VerticalWobble = 5.0;
inline constexpr double VerticalWobbleTimeDivisor = 2.0;
inline constexpr double ReturnDivisor = 10.0;
inline constexpr double VisibleFrom = 1.0;
inline constexpr double DotOffset = 0.5;
