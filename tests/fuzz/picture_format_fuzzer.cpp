// Any bytes given straight to one format's decoder (VENDRASIL_FUZZ_FORMAT names it), past the
// check of its first bytes, so that every input reaches the library or reader behind it.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const PictureFormat& format = FuzzedFormat();
  std::unique_ptr<ArgbBitmap> decoded;
  const GpStatus status = format.Decode(data, size, &decoded);
  // A bitmap exactly when the decoder says Ok, within the sizes a bitmap may have.
  Require((status == Ok) == (decoded != nullptr));
  if (decoded == nullptr) return 0;
  Require(decoded->Width >= 1 && decoded->Width <= MostBitmapSide);
  Require(decoded->Height >= 1 && decoded->Height <= MostBitmapSide);
  Require(decoded->RowPixels == decoded->Width);
  Require(decoded->Orientation >= 1 && decoded->Orientation <= 8);
  // Every pixel is read, so that the sanitizers see any row that was not all allocated.
  uint32_t mixed = 0;
  for (INT y = 0; y < decoded->Height; ++y) {
    for (INT x = 0; x < decoded->Width; ++x) mixed ^= decoded->Row(y)[x];
  }
  volatile uint32_t kept = mixed;
  (void)kept;
  return 0;
}
