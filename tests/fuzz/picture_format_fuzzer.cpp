// Any bytes given straight to one format's decoder (VENDRASIL_FUZZ_FORMAT names it), past the
// check of its first bytes, so that every input reaches the library or reader behind it: the
// whole decoding, and for a format decoded reduced its header and a reduced decoding at an
// eighth of each side, as a screen too small for the picture draws it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "picture_formats.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

const PictureFormat& FuzzedFormat() {
  for (const PictureFormat& format : PictureFormats()) {
    if (std::strcmp(format.Name, VENDRASIL_FUZZ_FORMAT) == 0) return format;
  }
  __builtin_trap();
}

// Every pixel is read, so that the sanitizers see any row that was not all allocated.
void ReadEveryPixel(const ArgbBitmap& bitmap) {
  uint32_t mixed = 0;
  for (INT y = 0; y < bitmap.Height; ++y) {
    for (INT x = 0; x < bitmap.Width; ++x) mixed ^= bitmap.Row(y)[x];
  }
  volatile uint32_t kept = mixed;
  (void)kept;
}

// The header, then the picture reduced to an eighth: a bitmap of the drawing's sides exactly
// when the decoder says Ok and makes one, never one as large as the picture.
void RunReduced(const PictureFormat& format, const uint8_t* data, size_t size) {
  PictureHeader header;
  if (format.ReadHeader(data, size, &header) != Ok) return;
  Require(header.Width >= 1 && header.Width <= MostBitmapSide);
  Require(header.Height >= 1 && header.Height <= MostBitmapSide);
  Require(uint64_t{static_cast<uint32_t>(header.Width)} * static_cast<uint32_t>(header.Height) <=
          MostReducedPixels);
  Require(header.Orientation >= 1 && header.Orientation <= 8);
  const double width = std::max(1, header.Width / 8);
  const double height = std::max(1, header.Height / 8);
  std::unique_ptr<ArgbBitmap> reduced;
  const GpStatus status = format.DecodeReduced(data, size, header, width, height, &reduced);
  Require(status == Ok || reduced == nullptr);
  if (reduced == nullptr) return;
  Require(reduced->Width >= width && reduced->Height >= height);
  Require(reduced->Width < header.Width || reduced->Height < header.Height);
  ReadEveryPixel(*reduced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const PictureFormat& format = FuzzedFormat();
  if (format.ReadHeader != nullptr) RunReduced(format, data, size);
  std::unique_ptr<ArgbBitmap> decoded;
  const GpStatus status = format.Decode(data, size, &decoded);
  // A bitmap exactly when the decoder says Ok, within the sizes a bitmap may have.
  Require((status == Ok) == (decoded != nullptr));
  if (decoded == nullptr) return 0;
  Require(decoded->Width >= 1 && decoded->Width <= MostBitmapSide);
  Require(decoded->Height >= 1 && decoded->Height <= MostBitmapSide);
  Require(decoded->RowPixels == decoded->Width);
  Require(decoded->Orientation >= 1 && decoded->Orientation <= 8);
  ReadEveryPixel(*decoded);
  return 0;
}
