// The orientation an EXIF block states (tag 0x0112 of its first directory).
#pragma once

#include <cstddef>
#include <cstdint>

// 1 to 8 as the block states it; 1 when it states none, states another value or is damaged.
// The block is the TIFF structure, with or without the "Exif\0\0" that some files put first.
uint16_t ExifOrientation(const uint8_t* block, size_t size);
