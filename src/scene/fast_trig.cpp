/*
 * Gives single values the same results as the wider paths by running the shared kernel templates
 * one lane wide; PointDistance is computed directly.
 */
#include "scene/fast_trig.h"

#include <cmath>

#include "scene/lane_kernels.h"

double FastSin(double angle) { return portable::Sine<ScalarLanes>(angle); }

double FastCos(double angle) { return portable::Cosine<ScalarLanes>(angle); }

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double ArcTangent(double y, double x) { return portable::ArcTangentOf<ScalarLanes>(y, x); }
