// Fast sine and cosine on a 32-bit phase, the law's arc tangent and the distance between two
// points, for the motion law. The results are reproduced bit for bit on every machine: the picture is built from them.
#pragma once

// Approximate sine of an angle in radians. Follows sin only for |angle| < 2^20 * pi; any angle,
// infinities and NaN included, gives a value in [-0.9999999938236029, 1.0].
double FastSin(double angle);
// Approximate cosine: the same polynomial on a phase a quarter turn ahead.
double FastCos(double angle);
// Euclidean distance from (x1, y1) to (x2, y2), with no scaling against overflow.
double PointDistance(double x1, double y1, double x2, double y2);
// The law's two-argument arc tangent of y over x, one value at a time: the bits of every
// path's (lane_kernel.h), within 3 units in the last place of atan2, and C's atan2 exactly
// on the axes, at signed zeros and infinities; the quiet NaN where either argument is NaN.
double ArcTangent(double y, double x);
