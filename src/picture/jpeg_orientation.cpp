#include "picture/jpeg_orientation.h"

#include <cstring>

namespace {

constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;

// A run of bytes and the byte order its numbers are stored in.
struct Block {
  const uint8_t* Bytes;
  size_t Size;
  bool LittleEndian = false;
};

// The 16- and 32-bit numbers at `at`, 0 past the block's end.
uint32_t Number16(const Block& block, size_t at) {
  if (at > block.Size || block.Size - at < 2) return 0;
  const uint8_t* p = block.Bytes + at;
  return block.LittleEndian ? (p[0] | p[1] << 8) : (p[0] << 8 | p[1]);
}

uint32_t Number32(const Block& block, size_t at) {
  const uint32_t first = Number16(block, at);
  const uint32_t second = Number16(block, at + 2);
  return block.LittleEndian ? (first | second << 16) : (first << 16 | second);
}

// The orientation entry of the TIFF structure's first directory; 0 when none is usable.
uint16_t OrientationInTiff(Block tiff) {
  if (tiff.Size < 8) return 0;
  if (std::memcmp(tiff.Bytes, "II*\0", 4) == 0) {
    tiff.LittleEndian = true;
  } else if (std::memcmp(tiff.Bytes, "MM\0*", 4) != 0) {
    return 0;
  }
  const size_t directory = Number32(tiff, 4);
  const uint32_t entries = Number16(tiff, directory);
  for (uint32_t entry = 0; entry < entries; ++entry) {
    const size_t at = directory + 2 + size_t{entry} * 12;
    if (at + 12 > tiff.Size) return 0;
    if (Number16(tiff, at) != OrientationTag) continue;
    if (Number16(tiff, at + 2) != ShortType || Number32(tiff, at + 4) < 1) return 0;
    const uint32_t orientation = Number16(tiff, at + 8);
    return orientation >= 1 && orientation <= 8 ? static_cast<uint16_t>(orientation) : 0;
  }
  return 0;
}

}  // namespace

uint16_t ReadJpegOrientation(const uint8_t* bytes, size_t size) {
  const Block file{bytes, size};
  if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 0;
  // The segments before the first frame or scan, each a marker and a length that counts itself.
  for (size_t at = 2; at + 4 <= size && bytes[at] == 0xFF;) {
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xDA ||
        (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)) {
      return 0;
    }
    const size_t length = Number16(file, at + 2);
    if (length < 2 || at + 2 + length > size) return 0;
    const uint8_t* body = bytes + at + 4;
    const size_t bodySize = length - 2;
    if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      return OrientationInTiff({body + 6, bodySize - 6});
    }
    at += 2 + length;
  }
  return 0;
}
