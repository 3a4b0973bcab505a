// The records behind the GDI+ handles, and the service state that every flat call checks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform_imaging.h"

// Bitmaps are limited to 2^26 pixels (256 MiB of pixels): a picture's half-size copy then has
// at most the 2^24 pixels that the program's particle field takes, and a header that claims
// more is refused before anything is allocated for it, with OutOfMemory.
inline constexpr uint64_t MostBitmapPixels = uint64_t{1} << 26;
// A picture file decoded reduced as its pixels come never needs a bitmap of its own size, so it
// may have more pixels, as many as phones make (up to 200 megapixels); only a drawing that
// needs it whole is held to MostBitmapPixels.
inline constexpr uint64_t MostReducedPixels = uint64_t{1} << 28;
// And to 30000 pixels a side, the most the scaled drawing can take in pixman's 16.16 fixed
// point; a longer side is refused with ValueOverflow, so that no bitmap is made that cannot
// be drawn.
inline constexpr INT MostBitmapSide = 30000;

struct PictureFormat;

// A picture file that a bitmap keeps until its pixels are decoded: read in place from the
// global block behind the stream it came from, which the bitmap holds a reference to (as GDI+
// holds its stream, whose block must then outlive the bitmap), or a copy of the bytes of a
// stream of any other kind. Empty once the pixels are decoded.
struct KeptFile {
  const PictureFormat* Format = nullptr;
  const uint8_t* Bytes = nullptr;
  size_t Size = 0;
  IStream* Stream = nullptr;
  HGLOBAL Block = nullptr;
  std::vector<uint8_t> Copy;

  KeptFile() = default;
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  KeptFile& operator=(KeptFile&& other) noexcept;
  ~KeptFile() { Release(); }
  bool Empty() const { return Bytes == nullptr; }
  // Gives the stream, the block's lock and the copy back.
  void Release();
};

// A bitmap as PixelFormat32bppARGB keeps it: 0xAARRGGBB, not premultiplied, top row first.
// A picture file may be kept undecoded: then Pixels is null, Width and Height are the file's,
// and its pixels are decoded when first needed (PicturePixels, DrawingPixels).
struct ArgbBitmap final : GpBitmap {
  INT Width = 0;
  INT Height = 0;
  // Pixels from one row to the next.
  INT RowPixels = 0;
  uint32_t* Pixels = nullptr;
  // Empty when the caller supplied the memory.
  std::unique_ptr<uint32_t[]> OwnedPixels;
  // The EXIF orientation (1-8) the picture file states; 1 when it states none.
  uint16_t Orientation = 1;
  // The picture file whose pixels are not decoded yet; empty once they are, and for bitmaps
  // that were never a file.
  KeptFile PictureFile;
  // The file decoded reduced, for drawings much smaller than the picture; null until one is
  // drawn.
  std::unique_ptr<ArgbBitmap> Reduced;
  // Between GdipBitmapLockBits and GdipBitmapUnlockBits.
  bool Locked = false;

  uint32_t* Row(INT y) const { return Pixels + static_cast<size_t>(y) * RowPixels; }
};

// A drawing context: only the bitmap it draws on.
struct GpGraphics {
  GpImage* Target = nullptr;
};

// Held for the whole of every flat call: the service is one state shared by all threads.
std::unique_lock<std::mutex> LockImagingService();
// While the service is locked: true between a startup and the shutdown of its last token.
bool ImagingServiceRunning();
// While the service is locked: hands out a token and starts the service.
ULONG_PTR IssueImagingToken();
// While the service is locked: takes back a token that was handed out; false for any other.
bool WithdrawImagingToken(ULONG_PTR token);

// A bitmap of width x height pixels with memory of its own, zero-filled when asked; Ok,
// InvalidParameter (a side below 1), OutOfMemory (past MostBitmapPixels, or no memory) or
// ValueOverflow (a side past MostBitmapSide).
GpStatus MakeArgbBitmap(INT width, INT height, bool zeroFilled, std::unique_ptr<ArgbBitmap>* made);
// While the service is locked: the bitmap becomes a live handle; null when it cannot be listed.
GpBitmap* AdoptBitmap(std::unique_ptr<ArgbBitmap> bitmap);
// While the service is locked: the bitmap behind a live handle, or null.
ArgbBitmap* FindBitmap(GpImage* image);
// While the service is locked: the bitmap's own pixels, decoding its picture file at full size
// when it is kept as one; Ok, or why the file does not decode (as GdipCreateBitmapFromStream
// would say it).
GpStatus PicturePixels(ArgbBitmap& bitmap);
// While the service is locked: the pixels to draw the bitmap from into a width x height
// rectangle: its own, or its picture file decoded reduced to no fewer than width x height
// pixels, as its format can (kept for the next drawing). Ok, or why the file does not decode.
GpStatus DrawingPixels(ArgbBitmap& bitmap, double width, double height, const ArgbBitmap** pixels);
// While the service is locked: frees a live bitmap; false when the handle is not live.
bool DisposeBitmap(GpImage* image);
// While the service is locked: the same three for drawing contexts.
GpGraphics* AdoptGraphics(std::unique_ptr<GpGraphics> graphics);
bool IsLiveGraphics(GpGraphics* graphics);
bool DeleteGraphics(GpGraphics* graphics);
