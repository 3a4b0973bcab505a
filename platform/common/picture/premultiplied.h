// A pixel 0xAARRGGBB to and from premultiplied alpha, as compositing works in it, rounded the
// same way by every platform's scaled drawing.
#pragma once

#include <algorithm>
#include <cstdint>

// Each colour channel times alpha / 255, rounded to nearest.
inline uint32_t Premultiplied(uint32_t argb) {
  const uint32_t alpha = argb >> 24;
  if (alpha == 0xFF) return argb;
  auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
  return alpha << 24 | scale(argb >> 16 & 0xFF) << 16 | scale(argb >> 8 & 0xFF) << 8 |
         scale(argb & 0xFF);
}

// Each colour channel times 255 / alpha, rounded to nearest and held to 255; 0 for alpha 0.
inline uint32_t Unpremultiplied(uint32_t argb) {
  const uint32_t alpha = argb >> 24;
  if (alpha == 0xFF) return argb;
  if (alpha == 0) return 0;
  auto scale = [alpha](uint32_t channel) {
    return std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
  };
  return alpha << 24 | scale(argb >> 16 & 0xFF) << 16 | scale(argb >> 8 & 0xFF) << 8 |
         scale(argb & 0xFF);
}
