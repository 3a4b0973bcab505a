// JPEG files decoded into 32-bit ARGB bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging_records.h"

// True when the bytes begin as every JPEG file does (FF D8 FF).
bool LooksLikeJpeg(const uint8_t* bytes, size_t size);
// The reductions libjpeg can decode at, in the DCT domain: each side divided by 1, 2, 4 or 8
// (rounded up).
inline constexpr int JpegReductions[] = {1, 2, 4, 8};

// Reads a JPEG file's header: its full size. Ok; GenericError for a header that is damaged or
// cut short, or of a picture with no pixels; OutOfMemory or ValueOverflow when even the
// largest reduction has more pixels or a longer side than a bitmap may have.
GpStatus ReadJpegHeader(const uint8_t* bytes, size_t size, INT* width, INT* height);
// The reduction to decode a width x height picture at for drawing it into drawnWidth x
// drawnHeight: for a drawing smaller than the half-size copy (a side below half the picture's,
// rounded down), the largest reduction whose sides are still at least the drawing's; else 1,
// so that a half-size copy stays the exact 2 x 2 average of the full picture.
int JpegReductionFor(INT width, INT height, double drawnWidth, double drawnHeight);
// Decodes a whole JPEG file, baseline or progressive, greyscale, colour or CMYK, into opaque
// ARGB, each side divided by `reduction` (one of JpegReductions). Ok; OutOfMemory for a
// picture of more pixels than a bitmap may hold, or for want of memory; ValueOverflow for a
// side longer than a bitmap may have (both refused from the header, before the pixels are
// allocated); GenericError for a damaged or truncated file or one whose colours cannot be
// shown.
GpStatus DecodeJpeg(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded,
                    int reduction = 1);
