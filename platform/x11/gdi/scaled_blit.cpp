#include "scaled_blit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Two rows, each pixel a 2 x 2 block: the common 200 % desktop. Where SSE2 is there, four
// pixels a step, stored past the caches: the image is far larger than they are, and the server
// reads it from memory anyway.
void DoubleRows(const uint32_t* from, uint32_t* to, size_t toStride, int width) {
  uint32_t* second = to + toStride;
  int x = 0;
#if defined(__SSE2__)
  const bool aligned =
      (reinterpret_cast<uintptr_t>(to) | reinterpret_cast<uintptr_t>(second)) % 16 == 0;
  for (; aligned && x + 4 <= width; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i low = _mm_unpacklo_epi32(four, four);
    const __m128i high = _mm_unpackhi_epi32(four, four);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 2 * x), low);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 2 * x + 4), high);
    _mm_stream_si128(reinterpret_cast<__m128i*>(second + 2 * x), low);
    _mm_stream_si128(reinterpret_cast<__m128i*>(second + 2 * x + 4), high);
  }
#endif
  for (; x < width; ++x) to[2 * x] = to[2 * x + 1] = second[2 * x] = second[2 * x + 1] = from[x];
}

// One row, each pixel `scale` times.
void WidenRow(const uint32_t* from, uint32_t* to, int width, int scale) {
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < scale; ++k) to[x * scale + k] = from[x];
  }
}

}  // namespace

void ScaleRowsUp(const uint32_t* from, size_t fromStride, uint32_t* to, size_t toStride, int width,
                 int height, int scale) {
  const size_t rowBytes = static_cast<size_t>(width) * scale * sizeof(uint32_t);
  for (int row = 0; row < height; ++row) {
    const uint32_t* source = from + static_cast<size_t>(row) * fromStride;
    uint32_t* first = to + static_cast<size_t>(row) * scale * toStride;
    if (scale == 2) {
      DoubleRows(source, first, toStride, width);
      continue;
    }
    WidenRow(source, first, width, scale);
    // The block's other rows are the same as its first.
    for (int k = 1; k < scale; ++k) std::memcpy(first + k * toStride, first, rowBytes);
  }
#if defined(__SSE2__)
  // The streamed stores are seen by the server once they have left the write buffers.
  _mm_sfence();
#endif
}

HGDIOBJ__* ScaledImageFor(HDC__* target, const HGDIOBJ__* section) {
  HGDIOBJ__* scaled = target->Scaled;
  const int width = section->Width * target->Scale;
  const int height = section->Height * target->Scale;
  if (scaled != nullptr && scaled->Width == width && scaled->Height == height) return scaled;
  DestroyScaledImage(target);
  scaled = new HGDIOBJ__;
  scaled->Connection = target->Connection;
  scaled->Width = width;
  scaled->Height = height;
  scaled->ScalesFor = target;
  if (!MakeSectionImage(scaled)) {
    delete scaled;
    return nullptr;
  }
  target->Scaled = scaled;
  return scaled;
}

void DestroyScaledImage(HDC__* target) {
  if (target->Scaled == nullptr) return;
  DestroySectionImage(target->Scaled);
  delete target->Scaled;
  target->Scaled = nullptr;
}
