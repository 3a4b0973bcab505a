#include "decoded_pixels.h"

GpStatus MakeDecodedBitmap(uint64_t width, uint64_t height, std::unique_ptr<ArgbBitmap>* made) {
  if (width == 0 || height == 0) return GenericError;
  // In the order MakeArgbBitmap checks, so that every decoder names the same problem.
  if (width > MostBitmapPixels || height > MostBitmapPixels || width * height > MostBitmapPixels) {
    return OutOfMemory;
  }
  if (width > static_cast<uint64_t>(MostBitmapSide) ||
      height > static_cast<uint64_t>(MostBitmapSide)) {
    return ValueOverflow;
  }
  return MakeArgbBitmap(static_cast<INT>(width), static_cast<INT>(height), false, made);
}

void StoreRgbaRow(const uint8_t* rgba, INT width, uint32_t* row) {
  for (INT x = 0; x < width; ++x) row[x] = ArgbOfRgba(rgba + static_cast<size_t>(x) * 4);
}
