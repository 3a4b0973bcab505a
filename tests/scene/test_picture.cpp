/*
 * Fills a vector with position-coded colours and lays a bitmap directly over it, so the vector's
 * buffer must stay put until the bitmap is disposed.
 */
#include "tests/scene/test_picture.h"

uint32_t TestPictureColor(int32_t x, int32_t y) {
  // Column 5, row 2 gives 0xFF002005.
  return 0xFF000000u | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x);
}

TestPicture MakeTestPicture(int32_t width, int32_t height) {
  TestPicture picture;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      picture.Pixels.push_back(TestPictureColor(x, y));
    }
  }
  GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                            reinterpret_cast<BYTE*>(picture.Pixels.data()), &picture.Bitmap);
  // Moved or elided, never copied, so the bitmap's pointer stays valid.
  return picture;
}

void DisposeTestPicture(TestPicture& picture) {
  GdipDisposeImage(picture.Bitmap);
  picture.Bitmap = nullptr;
}
