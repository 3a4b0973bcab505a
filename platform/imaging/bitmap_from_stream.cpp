// Decoding a picture file read from a stream, its format recognised from its first bytes. A
// stream over a global block is read in place, the block held for as long as the bitmap needs
// it; any other stream is read whole at once. A file of a format that can be decoded reduced
// (JPEG, PNG, TIFF, WebP, HEIC) has its header checked and is kept, its pixels decoded when
// they are first needed: whole, or, for a drawing much smaller than the picture, reduced as
// they are decoded, so that a large photo is never decoded whole only to be scaled down. The
// other formats are decoded at once.
#include <algorithm>
#include <new>
#include <utility>
#include <string>
#include <vector>

#include "decoded_pixels.h"
#include "failure_record.h"
#include "global_blocks.h"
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

// The stream's bytes from where it stands: in place in its block, or copied.
GpStatus KeepStreamBytes(IStream* stream, KeptFile* file) {
  uint64_t position = 0;
  HGLOBAL block = StreamBlock(stream, &position);
  const auto* bytes = block != nullptr ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
  if (bytes != nullptr) {
    const SIZE_T size = GlobalSize(block);
    stream->AddRef();
    file->Stream = stream;
    file->Block = block;
    file->Bytes = bytes + std::min<uint64_t>(position, size);
    file->Size = position < size ? static_cast<size_t>(size - position) : 0;
    return Ok;
  }
  const GpStatus read = ReadRest(stream, &file->Copy);
  if (read != Ok) return read;
  // Kept until the pixels are decoded, so without the room the reading grew it by.
  file->Copy.shrink_to_fit();
  file->Bytes = file->Copy.data();
  file->Size = file->Copy.size();
  return Ok;
}

// Why the picture file gave no bitmap or no pixels; `format` names the format the file was
// recognised as, when it was.
GpStatus Refuse(GpStatus status, const char* format = "picture",
                uint64_t mostPixels = MostBitmapPixels) {
  return RefuseBitmap(status, format, mostPixels);
}

// A bitmap that keeps the picture file for its pixels, its header checked.
GpStatus KeepPictureFile(KeptFile& file, std::unique_ptr<ArgbBitmap>* kept) {
  auto bitmap = std::unique_ptr<ArgbBitmap>(new (std::nothrow) ArgbBitmap);
  if (!bitmap) return OutOfMemory;
  PictureHeader header;
  const GpStatus status = file.Format->ReadHeader(file.Bytes, file.Size, &header);
  if (status != Ok) return status;
  bitmap->Width = header.Width;
  bitmap->Height = header.Height;
  bitmap->Orientation = header.Orientation;
  bitmap->PictureFile = std::move(file);
  *kept = std::move(bitmap);
  return Ok;
}

GpStatus MakeBitmap(KeptFile& file, std::unique_ptr<ArgbBitmap>* made) {
  if (file.Format->ReadHeader != nullptr) return KeepPictureFile(file, made);
  return file.Format->Decode(file.Bytes, file.Size, made);
}

}  // namespace

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept {
  if (this == &other) return *this;
  Release();
  Format = std::exchange(other.Format, nullptr);
  Bytes = std::exchange(other.Bytes, nullptr);
  Size = std::exchange(other.Size, 0);
  Stream = std::exchange(other.Stream, nullptr);
  Block = std::exchange(other.Block, nullptr);
  // A moved vector keeps its bytes where they are, so Bytes still points into it.
  Copy = std::move(other.Copy);
  return *this;
}

void KeptFile::Release() {
  if (Block != nullptr) GlobalUnlock(Block);
  if (Stream != nullptr) Stream->Release();
  std::vector<uint8_t>().swap(Copy);
  Format = nullptr;
  Bytes = nullptr;
  Size = 0;
  Stream = nullptr;
  Block = nullptr;
}

GpStatus PicturePixels(ArgbBitmap& bitmap) {
  if (bitmap.Pixels != nullptr) return Ok;
  KeptFile& file = bitmap.PictureFile;
  if (file.Empty()) return InvalidParameter;
  std::unique_ptr<ArgbBitmap> decoded;
  const GpStatus status = file.Format->Decode(file.Bytes, file.Size, &decoded);
  if (status != Ok) return Refuse(status, file.Format->Name);
  bitmap.RowPixels = decoded->RowPixels;
  bitmap.OwnedPixels = std::move(decoded->OwnedPixels);
  bitmap.Pixels = bitmap.OwnedPixels.get();
  file.Release();
  bitmap.Reduced.reset();
  return Ok;
}

GpStatus DrawingPixels(ArgbBitmap& bitmap, double width, double height, const ArgbBitmap** pixels) {
  *pixels = &bitmap;
  if (bitmap.Pixels != nullptr) return Ok;
  const ArgbBitmap* reduced = bitmap.Reduced.get();
  if (reduced == nullptr || reduced->Width < width || reduced->Height < height) {
    const KeptFile& file = bitmap.PictureFile;
    const PictureHeader header{bitmap.Width, bitmap.Height, bitmap.Orientation};
    const GpStatus status =
        file.Format->DecodeReduced(file.Bytes, file.Size, header, width, height, &bitmap.Reduced);
    if (status != Ok) return Refuse(status, file.Format->Name);
    if (bitmap.Reduced == nullptr) return PicturePixels(bitmap);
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
  KeptFile file;
  const GpStatus read = KeepStreamBytes(stream, &file);
  if (read != Ok) return Refuse(read);
  file.Format = RecognisePictureFormat(file.Bytes, file.Size);
  if (file.Format == nullptr) return Refuse(UnknownImageFormat);
  std::unique_ptr<ArgbBitmap> made;
  const GpStatus status = MakeBitmap(file, &made);
  if (status != Ok) {
    return Refuse(status, file.Format->Name,
                  file.Format->ReadHeader != nullptr ? MostReducedPixels : MostBitmapPixels);
  }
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
