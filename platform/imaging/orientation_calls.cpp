// The picture's orientation: the one property the service knows (the EXIF orientation its file
// states), and turning or mirroring a bitmap in place.
#include <cstring>
#include <utility>

#include "imaging_records.h"

namespace {

constexpr UINT OrientationItemSize = sizeof(PropertyItem) + sizeof(uint16_t);

// While the service is locked: the bitmap, when it states a turn; only the orientation is kept.
GpStatus FindOrientation(GpImage* image, PROPID id, const ArgbBitmap** bitmap) {
  *bitmap = FindBitmap(image);
  if (*bitmap == nullptr) return InvalidParameter;
  // A file that states no turn, or 1, has no property to report, as one without EXIF.
  if (id != PropertyTagOrientation || (*bitmap)->Orientation == 1) return PropertyNotFound;
  return Ok;
}

// Where target pixel (x, y) comes from, for a source of width x height: `turns` quarter turns
// clockwise, then a mirror left to right when asked.
struct SourceOf {
  INT Width;
  INT Height;
  int Turns;
  bool Mirrored;
  INT TargetWidth() const { return Turns % 2 == 0 ? Width : Height; }
  INT TargetHeight() const { return Turns % 2 == 0 ? Height : Width; }
  std::pair<INT, INT> operator()(INT x, INT y) const {
    if (Mirrored) x = TargetWidth() - 1 - x;
    switch (Turns) {
      case 1: return {y, Height - 1 - x};
      case 2: return {Width - 1 - x, Height - 1 - y};
      case 3: return {Width - 1 - y, x};
      default: return {x, y};
    }
  }
};

}  // namespace

GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size) {
  if (size == nullptr) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  const ArgbBitmap* bitmap = nullptr;
  if (const GpStatus found = FindOrientation(image, id, &bitmap); found != Ok) return found;
  *size = OrientationItemSize;
  return Ok;
}

GpStatus GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* item) {
  if (item == nullptr) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  const ArgbBitmap* bitmap = nullptr;
  if (const GpStatus found = FindOrientation(image, id, &bitmap); found != Ok) return found;
  if (size != OrientationItemSize) return InvalidParameter;
  // The value follows the record, in the caller's byte order, as a SHORT.
  auto* value = reinterpret_cast<unsigned char*>(item) + sizeof(PropertyItem);
  std::memcpy(value, &bitmap->Orientation, sizeof(uint16_t));
  item->id = id;
  item->length = sizeof(uint16_t);
  item->type = PropertyTagTypeShort;
  item->value = value;
  return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  if (type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
  auto lock = LockImagingService();
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  if (bitmap->Locked) return WrongState;
  if (const GpStatus decoded = PicturePixels(*bitmap); decoded != Ok) return decoded;
  const SourceOf source{bitmap->Width, bitmap->Height, type & 3, (type & 4) != 0};
  std::unique_ptr<ArgbBitmap> turned;
  const GpStatus made = MakeArgbBitmap(source.TargetWidth(), source.TargetHeight(), false, &turned);
  if (made != Ok) return made;
  for (INT y = 0; y < turned->Height; ++y) {
    uint32_t* row = turned->Row(y);
    for (INT x = 0; x < turned->Width; ++x) {
      const auto [fromX, fromY] = source(x, y);
      row[x] = bitmap->Row(fromY)[fromX];
    }
  }
  // The bitmap keeps its handle and takes the turned pixels, in memory of its own.
  bitmap->Width = turned->Width;
  bitmap->Height = turned->Height;
  bitmap->RowPixels = turned->RowPixels;
  bitmap->OwnedPixels = std::move(turned->OwnedPixels);
  bitmap->Pixels = bitmap->OwnedPixels.get();
  return Ok;
}
