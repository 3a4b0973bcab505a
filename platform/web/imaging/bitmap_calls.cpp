// The GDI+ flat calls on bitmaps and drawing contexts: start and stop, sizes, pixels, locks,
// turns, and drawing one bitmap scaled into another.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <utility>

#include "bitmap_records.h"

namespace {

// Live handles are kept by address, so a call can test a pointer it is given against these sets
// before reading through it. An address missing from its set is answered with InvalidParameter.
struct ImagingService {
  std::set<ULONG_PTR> Tokens;
  // Counts up from 1 and is not wound back at shutdown, so a later startup gets a new number.
  ULONG_PTR NextToken = 1;
  std::set<WebBitmap*> Bitmaps;
  std::set<GpGraphics*> Contexts;
};

// Created on the first call and not deleted, so the sets stay usable whatever the order in which
// other static objects are destroyed.
ImagingService& Service() {
  static auto* service = new ImagingService;
  return *service;
}

// (x, y) of the turned and mirrored picture comes from this pixel of the original.
struct Turn {
  int QuarterTurns;  // clockwise
  bool Mirrored;     // left to right, after the turn
};

// The low two bits of the type are the quarter turns and the values from 4 up add the mirroring:
// Rotate90FlipX is 5, so 5 & 3 gives one turn, and 5 >= 4 gives mirrored.
Turn TurnOf(RotateFlipType type) {
  return {static_cast<int>(type) & 3, static_cast<int>(type) >= RotateNoneFlipX};
}

}  // namespace

bool ImagingServiceRunning() { return !Service().Tokens.empty(); }

// `*made` is written only on Ok. The sides are multiplied in 64 bits because 65536 x 65536 would
// wrap to 0 in 32 and pass the limit. 8192 x 8192 is exactly the limit and is still made.
GpStatus MakeWebBitmap(INT width, INT height, std::unique_ptr<WebBitmap>* made) {
  if (width < 1 || height < 1) return InvalidParameter;
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > MostBitmapPixels) {
    return OutOfMemory;
  }
  auto bitmap = std::unique_ptr<WebBitmap>(new (std::nothrow) WebBitmap);
  if (bitmap == nullptr) return OutOfMemory;
  bitmap->Width = width;
  bitmap->Height = height;
  bitmap->Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  *made = std::move(bitmap);
  return Ok;
}

// Ownership passes from the unique_ptr to the handle; from here on GdipDisposeImage is what frees
// the bitmap.
GpBitmap* AdoptBitmap(std::unique_ptr<WebBitmap> bitmap) {
  Service().Bitmaps.insert(bitmap.get());
  return bitmap.release();
}

// The cast reads nothing from the object, and only the address is looked up. Null is not in the
// set, so a null image comes back as null.
WebBitmap* FindBitmap(GpImage* image) {
  auto* bitmap = static_cast<WebBitmap*>(image);
  return Service().Bitmaps.count(bitmap) != 0 ? bitmap : nullptr;
}

// Each startup gets its own token, and the service runs until every one of them has been handed
// back.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* /*output*/) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = Service().NextToken++;
  Service().Tokens.insert(*token);
  return Ok;
}

// An unknown token changes nothing. Bitmaps and contexts are not freed here, and once the last
// token is gone the calls that free them return GdiplusNotInitialized, so they must be disposed of
// before the last shutdown.
void GdiplusShutdown(ULONG_PTR token) { Service().Tokens.erase(token); }

std::string PictureFormatsRead() { return "JPEG, PNG, WebP, GIF, AVIF, BMP"; }

GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  if (width == nullptr || height == nullptr) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  const WebBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  *width = static_cast<REAL>(bitmap->Width);
  *height = static_cast<REAL>(bitmap->Height);
  return Ok;
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  // Only bitmaps with memory of the service's own are made here.
  if (format != PixelFormat32bppARGB || scan0 != nullptr || stride != 0) return NotImplemented;
  std::unique_ptr<WebBitmap> made;
  if (const GpStatus status = MakeWebBitmap(width, height, &made); status != Ok) return status;
  *bitmap = AdoptBitmap(std::move(made));
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  if (color == nullptr) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  WebBitmap* found = FindBitmap(bitmap);
  if (found == nullptr || x < 0 || y < 0 || x >= found->Width || y >= found->Height) {
    return InvalidParameter;
  }
  if (found->Locked) return WrongState;
  *color = found->Row(y)[x];
  return Ok;
}

// Hands out a pointer into the bitmap's own pixels, not a copy, so writes through it take effect
// at once. `flags` only has to be nonzero: reading and writing locks are treated alike.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* locked) {
  if (locked == nullptr || flags == 0 || format != PixelFormat32bppARGB) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  WebBitmap* found = FindBitmap(bitmap);
  if (found == nullptr) return InvalidParameter;
  const GpRect whole{0, 0, found->Width, found->Height};
  const GpRect area = rect != nullptr ? *rect : whole;
  // Subtracting from the side avoids the overflow that X + Width could cause with a Width near the
  // top of INT. With X past the right edge the difference is zero or negative, and a Width of at
  // least 1 is refused.
  if (area.X < 0 || area.Y < 0 || area.Width < 1 || area.Height < 1 ||
      area.Width > found->Width - area.X || area.Height > found->Height - area.Y) {
    return InvalidParameter;
  }
  if (found->Locked) return WrongState;
  found->Locked = true;
  locked->Width = static_cast<UINT>(area.Width);
  locked->Height = static_cast<UINT>(area.Height);
  // The stride is that of the whole bitmap, in bytes, even for a narrower area: 10 pixels locked
  // in a bitmap 100 wide still step 400 bytes from row to row.
  locked->Stride = found->Width * 4;
  locked->PixelFormat = PixelFormat32bppARGB;
  locked->Scan0 = found->Row(area.Y) + area.X;
  locked->Reserved = 0;
  return Ok;
}

// Nothing has to be copied back, since the lock exposed the pixels themselves; only the flag is
// cleared.
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* locked) {
  if (locked == nullptr) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  WebBitmap* found = FindBitmap(bitmap);
  if (found == nullptr) return InvalidParameter;
  if (!found->Locked) return WrongState;
  found->Locked = false;
  return Ok;
}

// The browser turns a picture upright as it decodes it: every decoded picture states the
// orientation it then has, 1, so that nothing turns it a second time from its file's EXIF.
constexpr UINT OrientationItemSize = sizeof(PropertyItem) + sizeof(uint16_t);

GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size) {
  if (size == nullptr) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  if (FindBitmap(image) == nullptr) return InvalidParameter;
  if (id != PropertyTagOrientation) return PropertyNotFound;
  *size = OrientationItemSize;
  return Ok;
}

GpStatus GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* item) {
  if (item == nullptr) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  if (FindBitmap(image) == nullptr) return InvalidParameter;
  if (id != PropertyTagOrientation) return PropertyNotFound;
  // The size must be exactly what GdipGetPropertyItemSize reports, because the value is written
  // just past the record in the caller's block.
  if (size != OrientationItemSize) return InvalidParameter;
  // The value follows the record, as a SHORT.
  auto* value = reinterpret_cast<unsigned char*>(item) + sizeof(PropertyItem);
  const uint16_t upright = 1;
  std::memcpy(value, &upright, sizeof upright);
  item->id = id;
  item->length = sizeof upright;
  item->type = PropertyTagTypeShort;
  // Points into the caller's own block, so it holds only as long as that block does.
  item->value = value;
  return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  if (type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  WebBitmap* found = FindBitmap(image);
  if (found == nullptr) return InvalidParameter;
  // A turn replaces the pixel vector, which would leave a lock's Scan0 dangling.
  if (found->Locked) return WrongState;
  const Turn turn = TurnOf(type);
  const INT width = found->Width;
  const INT height = found->Height;
  const bool sideways = turn.QuarterTurns % 2 == 1;
  const INT turnedWidth = sideways ? height : width;
  const INT turnedHeight = sideways ? width : height;
  std::vector<uint32_t> turned(found->Pixels.size());
  for (INT y = 0; y < turnedHeight; ++y) {
    for (INT x = 0; x < turnedWidth; ++x) {
      // The mirroring comes after the turn, so it is undone first, and `u` is the column in the
      // turned but unmirrored picture.
      const INT u = turn.Mirrored ? turnedWidth - 1 - x : x;
      INT fromX = u;
      INT fromY = y;
      switch (turn.QuarterTurns) {
        // For a picture 3 wide and 2 high, turned once, (0, 0) reads (0, 1), the bottom left
        // pixel. Mirrored as well, `u` is 1 and it reads (0, 0).
        case 1: fromX = y, fromY = height - 1 - u; break;
        case 2: fromX = width - 1 - u, fromY = height - 1 - y; break;
        case 3: fromX = width - 1 - y, fromY = u; break;
        default: break;
      }
      turned[static_cast<size_t>(y) * turnedWidth + x] = found->Row(fromY)[fromX];
    }
  }
  // Pixels and sides change together and only after the loop, because Row() finds the old rows by
  // the old Width.
  found->Pixels = std::move(turned);
  found->Width = turnedWidth;
  found->Height = turnedHeight;
  return Ok;
}

// Contexts that draw into this bitmap stay live; their Target is no longer found, and their calls
// return InvalidParameter.
GpStatus GdipDisposeImage(GpImage* image) {
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  WebBitmap* found = FindBitmap(image);
  if (found == nullptr) return InvalidParameter;
  Service().Bitmaps.erase(found);
  delete found;
  return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  if (FindBitmap(image) == nullptr) return InvalidParameter;
  // The context keeps the image handle without owning it, and each drawing call looks the bitmap
  // up again.
  auto* made = new (std::nothrow) GpGraphics{image};
  if (made == nullptr) return OutOfMemory;
  Service().Contexts.insert(made);
  *graphics = made;
  return Ok;
}

// Every mode draws with the same box filter, which is what a high-quality reduction asks for.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) {
    return InvalidParameter;
  }
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  // The mode is not stored; only the handle is checked.
  return Service().Contexts.count(graphics) != 0 ? Ok : InvalidParameter;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  // The erase is both the test and the removal, so `graphics` is deleted only if it was in the
  // set. Its bitmap is left alone.
  if (Service().Contexts.erase(graphics) == 0) return InvalidParameter;
  delete graphics;
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  if (Service().Contexts.count(graphics) == 0) return InvalidParameter;
  WebBitmap* target = FindBitmap(graphics->Target);
  if (target == nullptr) return InvalidParameter;
  // Replaces every pixel, alpha included, instead of blending: colour 0 makes the bitmap fully
  // transparent.
  std::fill(target->Pixels.begin(), target->Pixels.end(), color);
  return Ok;
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                           REAL height) {
  if (!ImagingServiceRunning()) return GdiplusNotInitialized;
  // Must come before `graphics->Target` is read, since the pointer may not be a live context.
  if (Service().Contexts.count(graphics) == 0) return InvalidParameter;
  const WebBitmap* source = FindBitmap(image);
  // A context whose bitmap was disposed of draws nowhere.
  WebBitmap* target = FindBitmap(graphics->Target);
  // A bitmap cannot be drawn into itself: DrawScaledOver writes target rows while it still has
  // source rows to read.
  if (source == nullptr || target == nullptr || source == target) return InvalidParameter;
  // NaN compares false with everything, so it would slip past the side checks below and reach the
  // conversions to int.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
    return InvalidParameter;
  }
  // Mirrored drawing (a negative side) is not provided; an empty rectangle draws nothing.
  if (width < 0 || height < 0) return NotImplemented;
  // DrawScaledOver divides the source's sides by these, so zero must not get there.
  if (width == 0 || height == 0) return Ok;
  // The rectangle may reach outside the target, as the covered pixels are clamped to it: x = -2
  // with width 5 draws columns 0 to 2.
  DrawScaledOver(*source, *target, x, y, width, height);
  return Ok;
}
