/*
 * Reads a window's client area into plain RGB pixels and writes such pixels out as a PNG file.
 * Anything that keeps the window from being read gives an empty 0 x 0 shot, so callers check the
 * size and not an error code.
 */
#include "tests/support/screenshot.h"

#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>

#include "tests/support/x_properties.h"

Screenshot TakeScreenshot(Display* display, Window window) {
  Screenshot shot;
  ReadClientSize(display, window, &shot.Width, &shot.Height);
  if (shot.Width <= 0 || shot.Height <= 0) {
    shot.Width = shot.Height = 0;
    return shot;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(shot.Width),
                            static_cast<unsigned>(shot.Height), AllPlanes, ZPixmap);
  // Width and Height go back to 0 with Pixels still empty, so a loop over the size never indexes
  // into nothing.
  if (image == nullptr) {
    shot.Width = shot.Height = 0;
    return shot;
  }
  shot.Pixels.resize(static_cast<size_t>(shot.Width) * shot.Height);
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      // The mask drops the top byte, which can hold alpha or padding, so equal colours compare
      // equal at depth 24 and 32.
      shot.Pixels[static_cast<size_t>(y) * shot.Width + x] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return shot;
}

bool SavePng(const Screenshot& shot, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // libpng reports an error by jumping back here with a non-zero value; the block is then skipped
  // and written stays false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shot.Width),
                 static_cast<png_uint_32>(shot.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(shot.Width) * 3);
    for (int y = 0; y < shot.Height; ++y) {
      for (int x = 0; x < shot.Width; ++x) {
        uint32_t p = shot.At(x, y);
        // A pixel 0x123456 becomes the bytes 0x12, 0x34, 0x56, the order PNG wants for RGB.
        row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}
