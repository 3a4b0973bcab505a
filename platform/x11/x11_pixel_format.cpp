/*
 * Holds the visual's class, depth and colour masks, and the server's pixmap storage size for that
 * depth, against the one accepted layout, and words any mismatch as found against needed values.
 */
#include "x11_pixel_format.h"

#include <cstdio>

namespace {

// Gives 0 when Xlib returns no list or the list lacks this depth, so the caller's test for 32 then
// fails.
int PixmapBitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

const char* ClassName(int visualClass) {
  switch (visualClass) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "unknown";
  }
}

}  // namespace

std::string PixelFormatProblem(Display* display, const Visual* visual, int depth) {
  int bitsPerPixel = PixmapBitsPerPixel(display, depth);
  // Depth does not settle storage: a server may pack depth 24 into 24 bits per pixel, which is
  // refused here.
  if (depth == 24 && bitsPerPixel == 32 && visual->c_class == TrueColor &&
      visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF) {
    return {};
  }
  // A longer text would be cut to 199 characters plus the terminator.
  char text[200];
  std::snprintf(text, sizeof text,
                "%s depth %d, %d bits per pixel, masks 0x%lx/0x%lx/0x%lx; the pixel surface "
                "needs TrueColor depth 24, 32 bits per pixel, masks 0xff0000/0xff00/0xff",
                ClassName(visual->c_class), depth, bitsPerPixel, visual->red_mask,
                visual->green_mask, visual->blue_mask);
  return text;
}
