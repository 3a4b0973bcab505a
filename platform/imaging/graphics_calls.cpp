// Drawing contexts on bitmaps, and drawing a whole image scaled into a rectangle.
#include <algorithm>
#include <cmath>

#include "scaled_drawing.h"

// Each call takes the service lock, then checks that the service runs and that the handles are
// live before following them. A context holds only its image's handle, and clearing and drawing
// look the bitmap up again each time, so a disposed target gives InvalidParameter. Drawing readies
// the target's pixels, then the source's, and scales one over the other.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  if (FindBitmap(image) == nullptr) return InvalidParameter;
  auto made = std::make_unique<GpGraphics>();
  made->Target = image;
  *graphics = AdoptGraphics(std::move(made));
  return *graphics != nullptr ? Ok : OutOfMemory;
}

// Only validates: the range is tested before the lock is taken, and the mode is not stored in the
// context.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) {
    return InvalidParameter;
  }
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  return IsLiveGraphics(graphics) ? Ok : InvalidParameter;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  return DeleteGraphics(graphics) ? Ok : InvalidParameter;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  // Must come before graphics->Target is read, since a stale handle cannot be dereferenced.
  if (!IsLiveGraphics(graphics)) return InvalidParameter;
  ArgbBitmap* target = FindBitmap(graphics->Target);
  if (target == nullptr) return InvalidParameter;
  // Overwrites every pixel, alpha included, with no blending.
  for (INT y = 0; y < target->Height; ++y) std::fill_n(target->Row(y), target->Width, color);
  return Ok;
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                           REAL height) {
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  if (!IsLiveGraphics(graphics)) return InvalidParameter;
  ArgbBitmap* source = FindBitmap(image);
  // The context outlives nothing: a context whose bitmap was disposed of draws nowhere.
  ArgbBitmap* target = FindBitmap(graphics->Target);
  if (source == nullptr || target == nullptr) return InvalidParameter;
  // NaN fails every comparison, so it would slip past both side checks below.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
    return InvalidParameter;
  }
  // Mirrored drawing (a negative side) is not provided; an empty rectangle draws nothing.
  if (width < 0 || height < 0) return NotImplemented;
  // Tested after the negative sides, so 0 x -5 gives NotImplemented, not Ok; returning here also
  // spares an empty draw any decoding.
  if (width == 0 || height == 0) return Ok;
  if (const GpStatus decoded = PicturePixels(*target); decoded != Ok) return decoded;
  const ArgbBitmap* pixels = nullptr;
  // The drawn size is passed along because the pixels supplied may depend on it.
  if (const GpStatus decoded = DrawingPixels(*source, width, height, &pixels); decoded != Ok) {
    return decoded;
  }
  return DrawScaledOver(*pixels, *target, x, y, width, height);
}
