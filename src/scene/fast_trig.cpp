#include "scene/fast_trig.h"

#include <cmath>

#include "scene/sine_polynomial.h"

double FastSin(double angle) {
  return SineOfPhase(PhaseOfAngle(angle));
}

double FastCos(double angle) {
  return SineOfPhase(PhaseOfAngle(angle) + QuarterTurn);
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}
