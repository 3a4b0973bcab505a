// JPEG files decoded into 32-bit ARGB bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging_records.h"

// True when the bytes begin as every JPEG file does (FF D8 FF).
bool LooksLikeJpeg(const uint8_t* bytes, size_t size);
// Decodes a whole JPEG file, baseline or progressive, greyscale, colour or CMYK, into opaque
// ARGB. Ok; OutOfMemory for a picture too large to hold; GenericError for a damaged or
// truncated file or one whose colours cannot be shown.
GpStatus DecodeJpeg(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
