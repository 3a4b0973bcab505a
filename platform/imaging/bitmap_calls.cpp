// Bitmaps: making one, its size, reading a pixel, locking its pixels, disposing of it.
#include "decoded_pixels.h"
#include "imaging_records.h"

// Makes a bitmap with pixels of its own when `scan0` is null, or wraps the caller's memory when it
// is not. `*bitmap` is cleared before the other checks, so a caller who gets an error finds null
// there.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (format != PixelFormat32bppARGB || width < 1 || height < 1) return InvalidParameter;
  // Held until the return, so the running check and the adoption below happen under one lock.
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  std::unique_ptr<ArgbBitmap> made;
  if (scan0 == nullptr) {
    const GpStatus status = MakeArgbBitmap(width, height, true, &made);
    // A size past what a bitmap may have says so; anything else is the caller's to explain.
    if (status == OutOfMemory || status == ValueOverflow) {
      return RefuseBitmap(status, "picture");
    }
    if (status != Ok) return status;
  } else {
    // The caller's memory, used in place: whole pixels per row, rows top first.
    if (stride % 4 != 0 || stride / 4 < width) return InvalidParameter;
    // A negative stride is refused by now, since -40 / 4 is less than any width. A width of 10
    // with a stride of 48 gives 12 RowPixels, the last two of each row being padding.
    made = std::make_unique<ArgbBitmap>();
    made->Width = width;
    made->Height = height;
    made->RowPixels = stride / 4;
    // Only Pixels is set, not OwnedPixels: the memory stays the caller's and must outlive the
    // bitmap's use of it.
    made->Pixels = reinterpret_cast<uint32_t*>(scan0);
  }
  *bitmap = AdoptBitmap(std::move(made));
  return *bitmap != nullptr ? Ok : OutOfMemory;
}

// Answers from the size taken from the file's header, so a picture not yet decoded stays so.
GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  if (width == nullptr || height == nullptr) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  const ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  *width = static_cast<REAL>(bitmap->Width);
  *height = static_cast<REAL>(bitmap->Height);
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* image, INT x, INT y, ARGB* color) {
  if (color == nullptr) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  if (x < 0 || y < 0 || x >= bitmap->Width || y >= bitmap->Height) return InvalidParameter;
  // A kept picture file is decoded whole here on first need, after the coordinates are checked, so
  // a bad position costs no decoding.
  if (const GpStatus decoded = PicturePixels(*bitmap); decoded != Ok) return decoded;
  *color = bitmap->Row(y)[x];
  return Ok;
}

// The pixels are kept as 32-bit ARGB already, so a lock hands them out in place, for reading
// and writing alike.
GpStatus GdipBitmapLockBits(GpBitmap* image, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* locked) {
  if (locked == nullptr) return InvalidParameter;
  if (format != PixelFormat32bppARGB) return NotImplemented;
  if ((flags & ImageLockModeUserInputBuf) != 0) return NotImplemented;
  if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  const GpRect area = rect != nullptr ? *rect : GpRect{0, 0, bitmap->Width, bitmap->Height};
  // Subtracting keeps the sums from overflowing: in a width of 100, X 90 leaves 10, so a Width of
  // 20 is refused.
  if (area.X < 0 || area.Y < 0 || area.Width < 1 || area.Height < 1 ||
      area.Width > bitmap->Width - area.X || area.Height > bitmap->Height - area.Y) {
    return InvalidParameter;
  }
  // One lock at a time for the whole bitmap, even where two areas would not overlap.
  if (bitmap->Locked) return WrongState;
  if (const GpStatus decoded = PicturePixels(*bitmap); decoded != Ok) return decoded;
  // Set only once the pixels are there, so a failed decode leaves the bitmap unlocked.
  bitmap->Locked = true;
  locked->Width = static_cast<UINT>(area.Width);
  locked->Height = static_cast<UINT>(area.Height);
  // The step between full rows, even for a narrow area: 400 for 100 RowPixels, though the area is
  // 10 wide.
  locked->Stride = bitmap->RowPixels * 4;
  locked->PixelFormat = format;
  locked->Scan0 = bitmap->Row(area.Y) + area.X;
  locked->Reserved = 0;
  return Ok;
}

// Nothing is copied back, as writes went straight into the bitmap's pixels; only the mark is
// cleared.
GpStatus GdipBitmapUnlockBits(GpBitmap* image, BitmapData* locked) {
  if (locked == nullptr) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  if (!bitmap->Locked) return WrongState;
  bitmap->Locked = false;
  return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  return DisposeBitmap(image) ? Ok : InvalidParameter;
}
