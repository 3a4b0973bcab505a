// The records behind the GDI+ handles in the browser, and the service state every flat call
// checks. The page has one thread, so nothing here is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform_imaging.h"

// A bitmap as PixelFormat32bppARGB keeps it: 0xAARRGGBB, not premultiplied, top row first,
// rows without a gap.
struct WebBitmap final : GpBitmap {
  INT Width = 0;
  INT Height = 0;
  std::vector<uint32_t> Pixels;
  bool Locked = false;  // between GdipBitmapLockBits and GdipBitmapUnlockBits

  uint32_t* Row(INT y) { return Pixels.data() + static_cast<size_t>(y) * Width; }
  const uint32_t* Row(INT y) const { return Pixels.data() + static_cast<size_t>(y) * Width; }
};

struct GpGraphics {
  GpImage* Target = nullptr;
};

// Bitmaps past this many pixels are refused with OutOfMemory, as the desktop's service does:
// their half-size copy would pass what the particle field takes.
inline constexpr uint64_t MostBitmapPixels = uint64_t{1} << 26;

// True between a startup and the shutdown of its last token.
bool ImagingServiceRunning();
// A width x height bitmap, zero-filled; Ok, InvalidParameter (a side below 1) or OutOfMemory.
GpStatus MakeWebBitmap(INT width, INT height, std::unique_ptr<WebBitmap>* made);
// The bitmap becomes a live handle.
GpBitmap* AdoptBitmap(std::unique_ptr<WebBitmap> bitmap);
// The bitmap behind a live handle, or null.
WebBitmap* FindBitmap(GpImage* image);

// Composites the whole source OVER the target, scaled into the rectangle (x, y, width,
// height) in target pixels: the target pixels whose centres lie inside it are drawn, each the
// source's area average over the part it covers (a box filter, the edge pixels repeated
// outwards), so an exact halving is the plain 2 x 2 average rounded half up.
void DrawScaledOver(const WebBitmap& source, WebBitmap& target, double x, double y, double width,
                    double height);
