/*
 * Walks the first directory of a TIFF structure, in the byte order its header declares, until it
 * meets the orientation entry. Positions are checked against the block's size before they are
 * read, and a mismatch ends the search with 1.
 */
#include "exif_orientation.h"

#include <cstring>

#include "decoded_pixels.h"

namespace {

constexpr uint32_t kOrientationTag = 0x0112;
constexpr uint32_t kShortType = 3;
constexpr size_t kEntryBytes = 12;

}  // namespace

uint16_t ExifOrientation(const uint8_t* block, size_t size) {
  if (size >= 6 && std::memcmp(block, "Exif\0\0", 6) == 0) {
    block += 6;
    size -= 6;
  }
  if (size < 8) return 1;
  const bool little = block[0] == 'I' && block[1] == 'I';
  if (!little && !(block[0] == 'M' && block[1] == 'M')) return 1;
  if (Read16(block + 2, little) != 42) return 1;
  // Held in 64 bits: an offset of 0xFFFFFFFF plus 2 would wrap to 1 in 32 bits and pass the size
  // check.
  const uint64_t directory = Read32(block + 4, little);
  if (directory + 2 > size) return 1;
  const uint32_t entries = Read16(block + directory, little);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint64_t at = directory + 2 + uint64_t{i} * kEntryBytes;
    if (at + kEntryBytes > size) return 1;
    const uint8_t* entry = block + at;
    if (Read16(entry, little) != kOrientationTag) continue;
    if (Read16(entry + 2, little) != kShortType || Read32(entry + 4, little) != 1) return 1;
    const uint32_t value = Read16(entry + 8, little);
    return value >= 1 && value <= 8 ? static_cast<uint16_t>(value) : 1;
  }
  return 1;
}
