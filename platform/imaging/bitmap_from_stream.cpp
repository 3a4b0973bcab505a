// Decoding a picture file read from a stream, its format recognised from its first bytes. The
// whole file is read at once. A JPEG file's header is checked and the bitmap keeps the file's
// bytes (nothing of the stream), decoding its pixels when they are first needed, at full size
// or, for a drawing much smaller than the picture, at the reduction that still covers it, so
// that a large photo is never decoded whole only to be scaled down. The other formats have no
// such reduction and are decoded at once.
#include <new>
#include <string>
#include <vector>

#include "decoded_pixels.h"
#include "exif_orientation.h"
#include "failure_record.h"
#include "jpeg_decoding.h"
#include "picture_formats.h"

namespace {

// A picture file larger than this is refused before it is read to the end.
constexpr uint64_t MostFileBytes = uint64_t{1} << 30;
constexpr ULONG ReadChunkBytes = 1 << 16;

// The rest of the stream, from where it stands.
GpStatus ReadRest(IStream* stream, std::vector<uint8_t>* bytes) {
  try {
    for (;;) {
      const size_t had = bytes->size();
      if (had > MostFileBytes) return OutOfMemory;
      bytes->resize(had + ReadChunkBytes);
      ULONG done = 0;
      const HRESULT result = stream->Read(bytes->data() + had, ReadChunkBytes, &done);
      bytes->resize(had + (done <= ReadChunkBytes ? done : 0));
      if (result < 0) return GenericError;
      if (done == 0) return Ok;
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

// Why the picture file gave no bitmap or no pixels; `format` names the format the file was
// recognised as, when it was.
GpStatus Refuse(GpStatus status, const char* format = "picture") {
  return RefuseBitmap(status, format);
}

// A bitmap that keeps the picture file for its pixels.
GpStatus KeepPictureFile(std::vector<uint8_t> bytes, std::unique_ptr<ArgbBitmap>* kept) {
  auto bitmap = std::unique_ptr<ArgbBitmap>(new (std::nothrow) ArgbBitmap);
  if (!bitmap) return OutOfMemory;
  const GpStatus header =
      ReadJpegHeader(bytes.data(), bytes.size(), &bitmap->Width, &bitmap->Height);
  if (header != Ok) return header;
  bitmap->Orientation = ReadExifOrientation(bytes.data(), bytes.size());
  // Kept until the process ends, so without the room the reading grew it by.
  bytes.shrink_to_fit();
  bitmap->PictureFile = std::move(bytes);
  *kept = std::move(bitmap);
  return Ok;
}

}  // namespace

GpStatus PicturePixels(ArgbBitmap& bitmap) {
  if (bitmap.Pixels != nullptr) return Ok;
  if (bitmap.PictureFile.empty()) return InvalidParameter;
  std::unique_ptr<ArgbBitmap> decoded;
  const GpStatus status =
      DecodeJpeg(bitmap.PictureFile.data(), bitmap.PictureFile.size(), &decoded);
  if (status != Ok) return Refuse(status, "JPEG");
  bitmap.RowPixels = decoded->RowPixels;
  bitmap.OwnedPixels = std::move(decoded->OwnedPixels);
  bitmap.Pixels = bitmap.OwnedPixels.get();
  std::vector<uint8_t>().swap(bitmap.PictureFile);
  bitmap.Reduced.reset();
  return Ok;
}

GpStatus DrawingPixels(ArgbBitmap& bitmap, double width, double height, const ArgbBitmap** pixels) {
  *pixels = &bitmap;
  if (bitmap.Pixels != nullptr) return Ok;
  const int reduction = JpegReductionFor(bitmap.Width, bitmap.Height, width, height);
  if (reduction == 1) return PicturePixels(bitmap);
  const ArgbBitmap* reduced = bitmap.Reduced.get();
  if (reduced == nullptr || reduced->Width < width || reduced->Height < height) {
    const GpStatus status = DecodeJpeg(bitmap.PictureFile.data(), bitmap.PictureFile.size(),
                                       &bitmap.Reduced, reduction);
    if (status != Ok) return Refuse(status, "JPEG");
  }
  *pixels = bitmap.Reduced.get();
  return Ok;
}

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (stream == nullptr) return Refuse(InvalidParameter);
  {
    auto lock = LockImagingService();
    if (!ImagingServiceRunning()) return Refuse(GdiplusNotInitialized);
  }
  // Reading the file and its header touch no service state, so they run outside the lock.
  std::vector<uint8_t> bytes;
  const GpStatus read = ReadRest(stream, &bytes);
  if (read != Ok) return Refuse(read);
  const PictureFormat* format = RecognisePictureFormat(bytes.data(), bytes.size());
  if (format == nullptr) return Refuse(UnknownImageFormat);
  std::unique_ptr<ArgbBitmap> made;
  const GpStatus status = LooksLikeJpeg(bytes.data(), bytes.size())
                              ? KeepPictureFile(std::move(bytes), &made)
                              : format->Decode(bytes.data(), bytes.size(), &made);
  if (status != Ok) return Refuse(status, format->Name);
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return Refuse(GdiplusNotInitialized);
  *bitmap = AdoptBitmap(std::move(made));
  return *bitmap != nullptr ? Ok : Refuse(OutOfMemory);
}

// Every decoder here converts an embedded colour profile to sRGB, so the colour-managed form is
// the same call.
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return GdipCreateBitmapFromStream(stream, bitmap);
}
