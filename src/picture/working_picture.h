// The half-size 32-bit ARGB copy of the decoded picture that the particles are made from.
#pragma once

#include <cstdint>

#include "platform_imaging.h"

// Makes the working picture and sets its width and height (as the imaging service reports
// them) and its pixel count. The sizes and the count stay 0 when the decoded picture has none.
GpBitmap* MakeWorkingPicture(GpBitmap* decodedPicture, float* pictureWidth,
                             float* pictureHeight, uint32_t* particleCount);
// Colour 0xAARRGGBB of column x, row y, counted from the top left.
ARGB ReadPicturePixel(GpBitmap* workingPicture, int32_t x, int32_t y);
// Disposes of the decoded picture first, then the working picture.
void ReleasePictures(GpBitmap* decodedPicture, GpBitmap* workingPicture);
