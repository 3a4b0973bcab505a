// The half-size 32-bit ARGB copy of the decoded picture that the particles are made from.
#pragma once

#include <cstdint>

#include "platform_imaging.h"

// Makes the working picture and sets its width and height (as the imaging service reports
// them) and its pixel count. The sizes and the count stay 0 when the decoded picture has none.
// When asked, *drawStatus receives the drawing's status: the service may decode the picture's
// pixels only then, so a damaged file can be refused here. When no working picture could be
// made, it receives the making's status instead (OutOfMemory for one too large to hold).
GpBitmap* MakeWorkingPicture(GpBitmap* decodedPicture, float* pictureWidth, float* pictureHeight,
                             uint32_t* particleCount, GpStatus* drawStatus = nullptr);
// The working picture's width and height as the imaging service reports them, and their pixel
// count; all 0 when there is no working picture.
void MeasureWorkingPicture(GpBitmap* workingPicture, float* pictureWidth, float* pictureHeight,
                           uint32_t* particleCount);
// Colour 0xAARRGGBB of column x, row y, counted from the top left.
ARGB ReadPicturePixel(GpBitmap* workingPicture, int32_t x, int32_t y);

// The whole working picture locked for reading in 0xAARRGGBB words: row y starts at
// Pixels + y * RowPixels. Pixels is null when the service could not lock it.
struct PictureRows {
  const ARGB* Pixels = nullptr;
  int32_t RowPixels = 0;
  BitmapData Locked{};
};
// Locks the picture's pixels, so that reading all of them takes one call instead of one each.
PictureRows LockPictureRows(GpBitmap* workingPicture);
// Gives the lock back; nothing when Pixels is null.
void UnlockPictureRows(GpBitmap* workingPicture, PictureRows* rows);
// Disposes of the decoded picture first, then the working picture.
void ReleasePictures(GpBitmap* decodedPicture, GpBitmap* workingPicture);
