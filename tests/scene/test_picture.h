// Working pictures whose every pixel has its own known colour, for the seeding tests. They are
// real bitmaps of the imaging service (which must be running) over the test's own memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform_imaging.h"

// The colour the test picture holds at column x, row y: opaque, and different for every pixel
// of a picture up to 4096 x 4096.
uint32_t TestPictureColor(int32_t x, int32_t y);

struct TestPicture {
  std::vector<uint32_t> Pixels;  // rows top first, used in place by the bitmap
  GpBitmap* Bitmap = nullptr;
};

// A width x height 32-bit ARGB bitmap filled with TestPictureColor.
TestPicture MakeTestPicture(int32_t width, int32_t height);
void DisposeTestPicture(TestPicture& picture);
