// Any bytes as a picture file: put in a global block, read through the stream over it,
// decoded, halved and read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/picture_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartImagingOnce();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return 0;
  void* bytes = GlobalLock(block);
  if (size > 0) std::memcpy(bytes, data, size);
  GlobalUnlock(block);
  // The stream owns the block here, so releasing it frees the file.
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
    GlobalFree(block);
    return 0;
  }
  GpBitmap* decodedPicture = nullptr;
  const GpStatus status = GdipCreateBitmapFromStream(stream, &decodedPicture);
  stream->Release();
  if ((status == Ok) != (decodedPicture != nullptr)) __builtin_trap();
  RunWorkingPicture(decodedPicture);
  return 0;
}
