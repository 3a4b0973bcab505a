// JPEG files decoded into 32-bit ARGB bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging_records.h"

// True when the bytes begin as every JPEG file does (FF D8 FF).
bool LooksLikeJpeg(const uint8_t* bytes, size_t size);
// Decodes a whole JPEG file, baseline or progressive, greyscale, colour or CMYK, into opaque
// ARGB. Ok; OutOfMemory for a picture of more pixels than a bitmap may hold, or for want of
// memory; ValueOverflow for a side longer than a bitmap may have (both refused from the
// header, before the pixels are allocated); GenericError for a damaged or truncated file or
// one whose colours cannot be shown.
GpStatus DecodeJpeg(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
