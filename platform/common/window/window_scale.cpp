/*
 * Derives whole window scales from a DPI value or text, and maps device positions to program
 * pixels.
 */
#include "window_scale.h"

#include <cmath>

#include "knobs.h"

int32_t WholeScaleOfDpi(double dotsPerInch) {
  // Written as a negation so that NaN gives 1 too.
  if (!(dotsPerInch > 0.0)) return 1;
  const double factor = std::floor(dotsPerInch / DotsPerInchAtScale1);
  if (factor < 1.0) return 1;
  // Limited before the cast, since converting an out-of-range double is undefined.
  if (factor > MostWindowScale) return MostWindowScale;
  return static_cast<int32_t>(factor);
}

int32_t WholeScaleOfText(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  int32_t factor = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9' || factor > MostWindowScale) return 0;
    factor = factor * 10 + (*text - '0');
  }
  return factor >= 1 && factor <= MostWindowScale ? factor : 0;
}

int32_t LogicalCoordinate(int32_t device, int32_t scale) {
  if (scale <= 1) return device;
  const int32_t quotient = device / scale;
  // Division truncates toward zero: at scale 2, -1 gives quotient 0, remainder -1, hence -1.
  return device % scale < 0 ? quotient - 1 : quotient;
}
