#include "picture/upright_picture.h"

#include <cstring>
#include <vector>

namespace {

// The picture drawn whole into a new width x height bitmap; null when not drawn.
GpBitmap* DrawScaled(GpBitmap* picture, INT width, INT height, GpStatus* status) {
  GpBitmap* scaled = nullptr;
  *status = GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &scaled);
  if (*status != Ok) return nullptr;
  GpGraphics* graphics = nullptr;
  *status = GdipGetImageGraphicsContext(scaled, &graphics);
  if (*status == Ok) {
    // A photo is scaled down by large factors here, where the default filter would alias.
    *status = GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic);
    if (*status == Ok) {
      *status = GdipDrawImageRect(graphics, picture, 0.0f, 0.0f, static_cast<REAL>(width),
                                  static_cast<REAL>(height));
    }
    GdipDeleteGraphics(graphics);
  }
  if (*status == Ok) return scaled;
  GdipDisposeImage(scaled);
  return nullptr;
}

}  // namespace

uint16_t ReadPictureOrientation(GpBitmap* picture) {
  const uint16_t reported = ReportedOrientation(picture);
  return reported != 0 ? reported : 1;
}

uint16_t ReportedOrientation(GpBitmap* picture) {
  UINT size = 0;
  if (GdipGetPropertyItemSize(picture, PropertyTagOrientation, &size) != Ok ||
      size < sizeof(PropertyItem)) {
    return 0;
  }
  // Whole PropertyItem records, so that the record at the front is aligned.
  std::vector<PropertyItem> buffer((size + sizeof(PropertyItem) - 1) / sizeof(PropertyItem));
  PropertyItem* item = buffer.data();
  if (GdipGetPropertyItem(picture, PropertyTagOrientation, size, item) != Ok ||
      item->type != PropertyTagTypeShort || item->length < sizeof(uint16_t) ||
      item->value == nullptr) {
    return 0;
  }
  uint16_t orientation = 0;
  std::memcpy(&orientation, item->value, sizeof orientation);
  return orientation >= 1 && orientation <= 8 ? orientation : 0;
}

bool TurnsSideways(uint16_t orientation) { return orientation >= 5 && orientation <= 8; }

RotateFlipType UprightTurn(uint16_t orientation) {
  switch (orientation) {
    case 2: return RotateNoneFlipX;
    case 3: return Rotate180FlipNone;
    case 4: return Rotate180FlipX;
    case 5: return Rotate90FlipX;
    case 6: return Rotate90FlipNone;
    case 7: return Rotate270FlipX;
    case 8: return Rotate270FlipNone;
    default: return RotateNoneFlipNone;
  }
}

GpBitmap* MakeUprightPicture(GpBitmap* picture, uint16_t orientation, INT width, INT height,
                             GpStatus* status) {
  // Drawn as stored, so a picture that turns sideways is drawn with its sides swapped.
  const bool sideways = TurnsSideways(orientation);
  GpBitmap* upright =
      DrawScaled(picture, sideways ? height : width, sideways ? width : height, status);
  if (upright == nullptr || UprightTurn(orientation) == RotateNoneFlipNone) return upright;
  *status = GdipImageRotateFlip(upright, UprightTurn(orientation));
  if (*status == Ok) return upright;
  GdipDisposeImage(upright);
  return nullptr;
}
