#include "app/screen_size.h"

#include <cmath>

#include "knobs.h"

namespace {

// nearbyint rounds under the default mode, ties to even: 927.5 gives 928, 662.5 gives 662.
uint32_t ScaledSide(float side, double factor) {
  return static_cast<uint32_t>(std::nearbyint(static_cast<double>(side) * factor));
}

}  // namespace

uint32_t ComputeScreenWidth(float pictureWidth) {
  return ScaledSide(pictureWidth, ScreenWidthFactor);
}

uint32_t ComputeScreenHeight(float pictureHeight) {
  return ScaledSide(pictureHeight, ScreenHeightFactor);
}
