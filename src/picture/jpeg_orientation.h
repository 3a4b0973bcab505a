// The EXIF orientation a JPEG file states, read by the program itself: for an imaging library
// that reports none (Windows' under Wine). Every read is bounded by the segment it lies in.
#pragma once

#include <cstddef>
#include <cstdint>

// The orientation (1-8) in the first image directory of the file's EXIF segment (APP1,
// "Exif\0\0"); 0 when the bytes are no JPEG file, hold no such segment before the first frame,
// or state no orientation in 1-8.
uint16_t ReadJpegOrientation(const uint8_t* bytes, size_t size);
