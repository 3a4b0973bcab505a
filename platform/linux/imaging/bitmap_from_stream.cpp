// Decoding a picture file read from a stream. The whole file is read and decoded at once, so
// the bitmap keeps nothing of the stream.
#include <new>
#include <vector>

#include "jpeg_decoding.h"

namespace {

// A picture file larger than this is refused before it is read to the end.
constexpr uint64_t kMostFileBytes = uint64_t{1} << 30;
constexpr ULONG kReadChunkBytes = 1 << 16;

// The rest of the stream, from where it stands.
GpStatus ReadRest(IStream* stream, std::vector<uint8_t>* bytes) {
  try {
    for (;;) {
      const size_t had = bytes->size();
      if (had > kMostFileBytes) return OutOfMemory;
      bytes->resize(had + kReadChunkBytes);
      ULONG done = 0;
      const HRESULT result = stream->Read(bytes->data() + had, kReadChunkBytes, &done);
      bytes->resize(had + (done <= kReadChunkBytes ? done : 0));
      if (result < 0) return GenericError;
      if (done == 0) return Ok;
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

}  // namespace

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (stream == nullptr) return InvalidParameter;
  {
    auto lock = LockImagingService();
    if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  }
  // Reading and decoding touch no service state, so they run outside the lock.
  std::vector<uint8_t> bytes;
  const GpStatus read = ReadRest(stream, &bytes);
  if (read != Ok) return read;
  if (!LooksLikeJpeg(bytes.data(), bytes.size())) return UnknownImageFormat;
  std::unique_ptr<ArgbBitmap> decoded;
  const GpStatus status = DecodeJpeg(bytes.data(), bytes.size(), &decoded);
  if (status != Ok) return status;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  *bitmap = AdoptBitmap(std::move(decoded));
  return *bitmap != nullptr ? Ok : OutOfMemory;
}
