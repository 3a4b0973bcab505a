#include "app/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "app/screen_size.h"

namespace {

using SideOfHalf = uint32_t (*)(float);

// The longest half-size side whose window side fits the room's side.
uint32_t LongestHalfSide(uint32_t room, double factor, SideOfHalf windowSide) {
  auto longest = static_cast<uint32_t>(static_cast<double>(room) / factor) + 1;
  while (longest > 0 && windowSide(static_cast<float>(longest)) > room) --longest;
  return longest;
}

// Half of a side scaled, rounded half to even, within 1 and the longest that fits.
uint32_t ScaledHalf(uint32_t side, double scale, uint32_t longest) {
  const double half = std::nearbyint(static_cast<double>(side) / 2.0 * scale);
  return static_cast<uint32_t>(std::clamp(half, 1.0, static_cast<double>(std::max(1u, longest))));
}

}  // namespace

PictureSides FitPicture(PictureSides picture, PictureSides room, bool actualSize) {
  if (actualSize || room.Width == 0 || room.Height == 0) return picture;
  // The window the picture's half-size copy would make, the halving in integers.
  const uint32_t halfWidth = picture.Width / 2;
  const uint32_t halfHeight = picture.Height / 2;
  const uint32_t windowWidth = ComputeScreenWidth(static_cast<float>(halfWidth));
  const uint32_t windowHeight = ComputeScreenHeight(static_cast<float>(halfHeight));
  if (windowWidth <= room.Width && windowHeight <= room.Height) return picture;
  const uint32_t longestWidth = LongestHalfSide(room.Width, ScreenWidthFactor, ComputeScreenWidth);
  const uint32_t longestHeight =
      LongestHalfSide(room.Height, ScreenHeightFactor, ComputeScreenHeight);
  // The side that meets the room first sets the scale; the other follows it.
  const double scale = std::min(static_cast<double>(longestWidth) / (picture.Width / 2.0),
                                static_cast<double>(longestHeight) / (picture.Height / 2.0));
  return {2 * ScaledHalf(picture.Width, scale, longestWidth),
          2 * ScaledHalf(picture.Height, scale, longestHeight)};
}

PictureSides ClientAreaFor(float pictureWidth, float pictureHeight) {
  return {std::max(ComputeScreenWidth(pictureWidth), LeastScreenWidth),
          std::max(ComputeScreenHeight(pictureHeight), LeastScreenHeight)};
}
