#include "picture/working_picture.h"

#include <cmath>
#include <limits>

#include "knobs.h"

namespace {

// What a transparent part of the picture shows: the scene's background, opaque, so that the
// particles of those parts have the colour the background around the picture has.
constexpr ARGB UnderPicture = 0xFF000000u | BackgroundByte * 0x010101u;

// A reported side rounded to the nearest integer (ties to even), then halved by integer
// division: an odd side loses its last half pixel. A side that is no usable size gives 0.
INT HalfSide(float side) {
  const float rounded = std::nearbyint(side);
  if (!(rounded >= 0.0f) || rounded >= 2147483648.0f) return 0;
  return static_cast<INT>(rounded) / 2;
}

// The pixel count, rounded to the nearest integer (ties to even); clamped to the 32-bit range
// so that a size too large to count still reads as too large.
uint32_t CountPixels(float pixelCount) {
  const float rounded = std::nearbyint(pixelCount);
  if (!(rounded >= 0.0f)) return 0;
  if (rounded >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(rounded);
}

}  // namespace

GpBitmap* MakeWorkingPicture(GpBitmap* decodedPicture, float* pictureWidth, float* pictureHeight,
                             uint32_t* particleCount, GpStatus* drawStatus) {
  *pictureWidth = 0.0f;
  *pictureHeight = 0.0f;
  GdipGetImageDimension(decodedPicture, pictureWidth, pictureHeight);
  const INT workingWidth = HalfSide(*pictureWidth);
  const INT workingHeight = HalfSide(*pictureHeight);

  GpBitmap* workingPicture = nullptr;
  const GpStatus created = GdipCreateBitmapFromScan0(
      workingWidth, workingHeight, 0, PixelFormat32bppARGB, nullptr, &workingPicture);
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(workingPicture, &graphics);
  GdipGraphicsClear(graphics, UnderPicture);
  // The halving was done in integers; the rectangle only carries its result.
  const GpStatus drawn =
      GdipDrawImageRect(graphics, decodedPicture, 0.0f, 0.0f, static_cast<REAL>(workingWidth),
                        static_cast<REAL>(workingHeight));
  // Without a working picture the making's status says why: no side, or one too large to hold.
  if (drawStatus != nullptr) *drawStatus = workingPicture == nullptr ? created : drawn;
  GdipDeleteGraphics(graphics);

  // Measured again so that, when no working picture could be made, the sizes say so instead
  // of keeping the decoded picture's.
  MeasureWorkingPicture(workingPicture, pictureWidth, pictureHeight, particleCount);
  return workingPicture;
}

void MeasureWorkingPicture(GpBitmap* workingPicture, float* pictureWidth, float* pictureHeight,
                           uint32_t* particleCount) {
  *pictureWidth = 0.0f;
  *pictureHeight = 0.0f;
  GdipGetImageDimension(workingPicture, pictureWidth, pictureHeight);
  // Formed in single precision, as the sizes are reported.
  const float pixelCount = *pictureWidth * *pictureHeight;
  *particleCount = CountPixels(pixelCount);
}

ARGB ReadPicturePixel(GpBitmap* workingPicture, int32_t x, int32_t y) {
  ARGB color = 0;
  GdipBitmapGetPixel(workingPicture, x, y, &color);
  return color;
}

PictureRows LockPictureRows(GpBitmap* workingPicture) {
  PictureRows rows;
  if (GdipBitmapLockBits(workingPicture, nullptr, ImageLockModeRead, PixelFormat32bppARGB,
                         &rows.Locked) != Ok ||
      rows.Locked.Stride % 4 != 0 || rows.Locked.Stride < 0) {
    return {};
  }
  rows.Pixels = static_cast<const ARGB*>(rows.Locked.Scan0);
  rows.RowPixels = rows.Locked.Stride / 4;
  return rows;
}

void UnlockPictureRows(GpBitmap* workingPicture, PictureRows* rows) {
  if (rows->Pixels == nullptr) return;
  GdipBitmapUnlockBits(workingPicture, &rows->Locked);
  *rows = {};
}

void ReleasePictures(GpBitmap* decodedPicture, GpBitmap* workingPicture) {
  GdipDisposeImage(decodedPicture);
  GdipDisposeImage(workingPicture);
}
