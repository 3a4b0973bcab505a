// The EXIF orientation a picture file states, read with libexif.
#pragma once

#include <cstddef>
#include <cstdint>

// The orientation (1-8) in the EXIF block of a JPEG file, or in an EXIF block on its own
// (starting "Exif\0\0", or the bare TIFF structure that PNG and WebP files may carry); 1 when
// there is none or it is no orientation.
uint16_t ReadExifOrientation(const uint8_t* bytes, size_t size);
