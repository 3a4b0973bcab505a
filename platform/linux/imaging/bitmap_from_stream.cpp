// Decoding a picture file read from a stream. The whole file is read and decoded at once, so
// the bitmap keeps nothing of the stream.
#include <new>
#include <string>
#include <vector>

#include "failure_record.h"
#include "picture_formats.h"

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

// Why the picture file gave no bitmap, for the one line the driver prints; `format` names the
// format the file was recognised as, when it was.
GpStatus Refuse(GpStatus status, const char* format = "picture") {
  std::string why = "the picture file could not be decoded";
  switch (status) {
    case UnknownImageFormat:
      why = "the picture file is in none of the formats read (" + PictureFormatsRead() + ")";
      break;
    case OutOfMemory:
      why = "it needs more memory than a picture may have (at most " +
            std::to_string(kMostBitmapPixels) + " pixels)";
      break;
    case ValueOverflow:
      why = "a side is longer than " + std::to_string(kMostBitmapSide) + " pixels";
      break;
    case GenericError:
      why = std::string("the ") + format + " data is damaged, cut short or of a kind not supported";
      break;
    case GdiplusNotInitialized: why = "the imaging service is not running"; break;
    default: break;
  }
  RecordPlatformFailure("GdipCreateBitmapFromStream", why);
  return status;
}

}  // namespace

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (stream == nullptr) return Refuse(InvalidParameter);
  {
    auto lock = LockImagingService();
    if (!ImagingServiceRunning()) return Refuse(GdiplusNotInitialized);
  }
  // Reading and decoding touch no service state, so they run outside the lock.
  std::vector<uint8_t> bytes;
  const GpStatus read = ReadRest(stream, &bytes);
  if (read != Ok) return Refuse(read);
  const PictureFormat* format = RecognisePictureFormat(bytes.data(), bytes.size());
  if (format == nullptr) return Refuse(UnknownImageFormat);
  std::unique_ptr<ArgbBitmap> decoded;
  const GpStatus status = format->Decode(bytes.data(), bytes.size(), &decoded);
  if (status != Ok) return Refuse(status, format->Name);
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return Refuse(GdiplusNotInitialized);
  *bitmap = AdoptBitmap(std::move(decoded));
  return *bitmap != nullptr ? Ok : Refuse(OutOfMemory);
}

// Every decoder here converts an embedded colour profile to sRGB, so the colour-managed form is
// the same call.
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return GdipCreateBitmapFromStream(stream, bitmap);
}
