// What the decoders share: the bitmap for a decoded size, and pixels from byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging_records.h"

// A bitmap for a picture of the size its header gives, not zero-filled; the header's size
// is checked first, so a damaged one is refused before anything is allocated: GenericError
// for an empty side, else as MakeArgbBitmap (sides of any 32-bit size).
GpStatus MakeDecodedBitmap(uint64_t width, uint64_t height, std::unique_ptr<ArgbBitmap>* made);
// Records why no bitmap or no pixels could be had, in the words of the one line the driver
// prints (the same for every format, naming no call), and returns the status; `format` names
// the format the file was recognised as ("picture" when none was), `mostPixels` the most a
// picture of that kind may have.
GpStatus RefuseBitmap(GpStatus status, const char* format, uint64_t mostPixels = MostBitmapPixels);
// The pixel 0xAARRGGBB of four bytes in the order R, G, B, A.
inline uint32_t ArgbOfRgba(const uint8_t* rgba) {
  return static_cast<uint32_t>(rgba[3]) << 24 | static_cast<uint32_t>(rgba[0]) << 16 |
         static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
}
// Writes `width` pixels of R, G, B, A bytes into one bitmap row.
void StoreRgbaRow(const uint8_t* rgba, INT width, uint32_t* row);
// A 16-bit value of a little- or big-endian file.
inline uint32_t Read16(const uint8_t* at, bool littleEndian) {
  return littleEndian ? (at[0] | at[1] << 8) : (at[0] << 8 | at[1]);
}
inline uint32_t Read32(const uint8_t* at, bool littleEndian) {
  return littleEndian ? Read16(at, true) | Read16(at + 2, true) << 16
                      : Read16(at, false) << 16 | Read16(at + 2, false);
}
