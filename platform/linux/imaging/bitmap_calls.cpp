// Bitmaps: making one, its size, reading a pixel, disposing of it.
#include "imaging_records.h"

// Sets *bitmap to null before the remaining checks, so every failure after that point leaves the
// caller with a null result. With a null scan0 the pixels come from MakeArgbBitmap and stride is
// ignored.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (format != PixelFormat32bppARGB || width < 1 || height < 1) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  std::unique_ptr<ArgbBitmap> made;
  if (scan0 == nullptr) {
    const GpStatus status = MakeArgbBitmap(width, height, true, &made);
    if (status != Ok) return status;
  } else {
    // The caller's memory, used in place: whole pixels per row, rows top first.
    if (stride % 4 != 0 || stride / 4 < width) return InvalidParameter;
    made = std::make_unique<ArgbBitmap>();
    made->Width = width;
    made->Height = height;
    // The row length is kept in pixels: a stride of 40 bytes becomes 10, enough for widths up to
    // 10. The test above also turns away negative strides, since their quotient is below any
    // width.
    made->RowPixels = stride / 4;
    // Nothing is copied, so the caller's memory must stay valid for as long as the bitmap is in
    // use.
    made->Pixels = reinterpret_cast<uint32_t*>(scan0);
  }
  *bitmap = AdoptBitmap(std::move(made));
  return *bitmap != nullptr ? Ok : OutOfMemory;
}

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
  const ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  // Coordinates count from 0, so a bitmap 10 pixels wide accepts x from 0 to 9.
  if (x < 0 || y < 0 || x >= bitmap->Width || y >= bitmap->Height) return InvalidParameter;
  *color = bitmap->Row(y)[x];
  return Ok;
}

// Takes the same lock as the readers above, so a bitmap cannot be disposed of between their lookup
// and their last read of it.
GpStatus GdipDisposeImage(GpImage* image) {
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  return DisposeBitmap(image) ? Ok : InvalidParameter;
}
