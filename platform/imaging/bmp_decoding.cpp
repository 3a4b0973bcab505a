// BMP decoding of our own, as Debian has no library for it: the Windows and OS/2 headers,
// uncompressed rows of 1, 4, 8, 16, 24 or 32 bits, bit-field masks and run-length rows of 4
// or 8 bits. Every offset is checked against the file's size before it is read.
#include <algorithm>
#include <bit>
#include <cstring>

#include "colour_profile.h"
#include "decoded_pixels.h"
#include "format_decoders.h"

namespace {

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t V5HeaderBytes = 124;
constexpr uint32_t PlainRows = 0;
constexpr uint32_t RunLengths8 = 1;
constexpr uint32_t RunLengths4 = 2;
constexpr uint32_t BitFields = 3;
constexpr uint32_t AlphaBitFields = 6;
// A V5 header's colour space that names an embedded profile ('MBED').
constexpr uint32_t EmbeddedProfile = 0x4D424544;

struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
};

struct BmpLayout {
  int64_t Width = 0;
  int64_t Height = 0;  // negative when the rows are stored top first
  uint32_t BitsPerPixel = 0;
  uint32_t Compression = PlainRows;
  uint64_t PixelsAt = 0;
  uint64_t PaletteAt = 0;
  uint64_t PaletteEntries = 0;
  uint32_t PaletteEntryBytes = 4;
  Channel Red, Green, Blue, Alpha;
  uint64_t ProfileAt = 0;
  uint64_t ProfileBytes = 0;
};

Channel ChannelOf(uint32_t mask) {
  if (mask == 0) return {};
  return {mask, std::countr_zero(mask), std::popcount(mask >> std::countr_zero(mask))};
}

// The channel's value in the pixel, stretched to 8 bits.
uint32_t ChannelValue(uint32_t pixel, const Channel& channel) {
  if (channel.Bits == 0) return 0;
  const uint32_t value = (pixel & channel.Mask) >> channel.Shift;
  const uint32_t most = channel.Bits >= 32 ? UINT32_MAX : (uint32_t{1} << channel.Bits) - 1;
  return static_cast<uint32_t>((uint64_t{value} * 255 + most / 2) / most);
}

bool ReadMasks(const uint8_t* bytes, size_t size, uint32_t header, BmpLayout& layout) {
  // Bit-field masks follow a 40-byte header and lie inside any longer one.
  const size_t at = FileHeaderBytes + InfoHeaderBytes;
  const bool withAlpha = layout.Compression == AlphaBitFields || header >= 56;
  if (at + (withAlpha ? 16 : 12) > size) return false;
  layout.Red = ChannelOf(Read32(bytes + at, true));
  layout.Green = ChannelOf(Read32(bytes + at + 4, true));
  layout.Blue = ChannelOf(Read32(bytes + at + 8, true));
  if (withAlpha) layout.Alpha = ChannelOf(Read32(bytes + at + 12, true));
  return true;
}

// The standard masks of a file without bit fields: 5-5-5 or 8-8-8, with no alpha.
void PlainMasks(BmpLayout& layout) {
  if (layout.BitsPerPixel == 16) {
    layout.Red = ChannelOf(0x7C00);
    layout.Green = ChannelOf(0x03E0);
    layout.Blue = ChannelOf(0x001F);
  } else {
    layout.Red = ChannelOf(0xFF0000);
    layout.Green = ChannelOf(0x00FF00);
    layout.Blue = ChannelOf(0x0000FF);
  }
}

bool ReadLayout(const uint8_t* bytes, size_t size, BmpLayout& layout) {
  if (size < FileHeaderBytes + 4) return false;
  layout.PixelsAt = Read32(bytes + 10, true);
  const uint32_t header = Read32(bytes + FileHeaderBytes, true);
  if (FileHeaderBytes + header > size) return false;
  const uint8_t* info = bytes + FileHeaderBytes;
  if (header == CoreHeaderBytes) {
    layout.Width = Read16(info + 4, true);
    layout.Height = Read16(info + 6, true);
    layout.BitsPerPixel = Read16(info + 10, true);
    layout.PaletteEntryBytes = 3;
  } else if (header >= InfoHeaderBytes && header <= V5HeaderBytes) {
    layout.Width = static_cast<int32_t>(Read32(info + 4, true));
    layout.Height = static_cast<int32_t>(Read32(info + 8, true));
    layout.BitsPerPixel = Read16(info + 14, true);
    layout.Compression = Read32(info + 16, true);
    layout.PaletteEntries = Read32(info + 32, true);
    if (header == V5HeaderBytes && Read32(info + 56, true) == EmbeddedProfile) {
      layout.ProfileAt = FileHeaderBytes + uint64_t{Read32(info + 112, true)};
      layout.ProfileBytes = Read32(info + 116, true);
    }
  } else {
    return false;
  }
  layout.PaletteAt = FileHeaderBytes + header;
  if (layout.Compression == BitFields || layout.Compression == AlphaBitFields) {
    if (layout.BitsPerPixel != 16 && layout.BitsPerPixel != 32) return false;
    if (!ReadMasks(bytes, size, header, layout)) return false;
    // The masks of a 40-byte header come before the palette's place.
    if (header == InfoHeaderBytes) layout.PaletteAt += layout.Compression == BitFields ? 12 : 16;
  } else if (layout.Compression == PlainRows) {
    PlainMasks(layout);
  } else if (layout.Compression == RunLengths8 || layout.Compression == RunLengths4) {
    // Run lengths go with their own depth only, and always store the bottom row first.
    if (layout.BitsPerPixel != (layout.Compression == RunLengths8 ? 8u : 4u)) return false;
    if (layout.Height < 0) return false;
  } else {
    return false;  // embedded JPEG or PNG rows are not read
  }
  const uint32_t bits = layout.BitsPerPixel;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (bits <= 8 && (layout.PaletteEntries == 0 || layout.PaletteEntries > (1u << bits))) {
    layout.PaletteEntries = uint64_t{1} << bits;
  }
  return layout.Width > 0 && layout.Height != 0;
}

// A palette entry's colour; an index past the palette the file holds reads black.
uint32_t PaletteColour(const uint8_t* bytes, size_t size, const BmpLayout& layout, uint32_t index) {
  const uint64_t at = layout.PaletteAt + uint64_t{index} * layout.PaletteEntryBytes;
  if (index >= layout.PaletteEntries || at + 3 > size || at + 3 > layout.PixelsAt) {
    return 0xFF000000u;
  }
  return 0xFF000000u | uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at];
}

uint32_t PixelOfRow(const uint8_t* bytes, size_t size, const BmpLayout& layout, const uint8_t* row,
                    int64_t x) {
  const uint32_t bits = layout.BitsPerPixel;
  if (bits <= 8) {
    const uint64_t bit = static_cast<uint64_t>(x) * bits;
    const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    return PaletteColour(bytes, size, layout, index);
  }
  const uint8_t* at = row + static_cast<size_t>(x) * (bits / 8);
  const uint32_t pixel = bits == 16 ? Read16(at, true)
                         : bits == 24
                             ? uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16
                             : Read32(at, true);
  const uint32_t alpha = layout.Alpha.Bits != 0 ? ChannelValue(pixel, layout.Alpha) : 0xFF;
  return alpha << 24 | ChannelValue(pixel, layout.Red) << 16 |
         ChannelValue(pixel, layout.Green) << 8 | ChannelValue(pixel, layout.Blue);
}

bool IsRunLength(const BmpLayout& layout) {
  return layout.Compression == RunLengths8 || layout.Compression == RunLengths4;
}

// Run-length rows, the bottom one first: pairs of a count and a pixel value (two alternating
// 4-bit values in 4-bit files), or a zero count and an escape: end of row, end of picture, a
// jump, or a run of values stored as they are. Pixels the runs jump over stay transparent.
bool ReadRunLengths(const uint8_t* bytes, size_t size, const BmpLayout& layout,
                    ArgbBitmap& bitmap) {
  std::fill_n(bitmap.Pixels, static_cast<size_t>(bitmap.Width) * bitmap.Height, 0u);
  const bool halves = layout.BitsPerPixel == 4;
  // The value of pixel i of a run whose stored values begin at `from`.
  auto value = [halves](const uint8_t* from, uint32_t i) -> uint32_t {
    return halves ? (from[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F : from[i];
  };
  const auto width = static_cast<uint64_t>(bitmap.Width);
  uint64_t x = 0;
  uint64_t fromBottom = 0;
  auto put = [&](uint32_t index) {
    if (x < width && fromBottom < static_cast<uint64_t>(bitmap.Height)) {
      bitmap.Row(static_cast<INT>(bitmap.Height - 1 - fromBottom))[x] =
          PaletteColour(bytes, size, layout, index);
    }
    ++x;
  };
  uint64_t at = layout.PixelsAt;
  while (fromBottom < static_cast<uint64_t>(bitmap.Height)) {
    if (at + 2 > size) return false;
    const uint32_t count = bytes[at];
    const uint32_t code = bytes[at + 1];
    at += 2;
    if (count > 0) {
      // Only the part of a run that lies inside the row is drawn: a file of runs that never
      // end their row would otherwise cost a step for every pixel it claims past the edge.
      const uint8_t pair[1] = {static_cast<uint8_t>(code)};
      const uint64_t inside = x < width ? std::min<uint64_t>(count, width - x) : 0;
      for (uint32_t i = 0; i < inside; ++i) put(halves ? value(pair, i % 2) : code);
      x += count - inside;
    } else if (code == 0) {
      x = 0;
      ++fromBottom;
    } else if (code == 1) {
      return true;
    } else if (code == 2) {
      if (at + 2 > size) return false;
      x += bytes[at];
      fromBottom += bytes[at + 1];
      at += 2;
    } else {
      // Stored values, padded to a whole number of 16-bit words.
      const uint64_t stored = halves ? (code + 1) / 2 : code;
      if (at + stored > size) return false;
      for (uint32_t i = 0; i < code; ++i) put(value(bytes + at, i));
      at += stored + (stored & 1);
    }
  }
  return true;
}

}  // namespace

GpStatus DecodeBmp(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  BmpLayout layout;
  if (!ReadLayout(bytes, size, layout)) return GenericError;
  const bool topFirst = layout.Height < 0;
  const uint64_t width = static_cast<uint64_t>(layout.Width);
  const uint64_t height = static_cast<uint64_t>(topFirst ? -layout.Height : layout.Height);
  // Each stored row is padded to a whole number of 32-bit words.
  const uint64_t rowBytes = (width * layout.BitsPerPixel + 31) / 32 * 4;
  // Divided rather than multiplied, so that no claimed size can overflow.
  if (layout.PixelsAt > size) return GenericError;
  if (!IsRunLength(layout) && rowBytes > (size - layout.PixelsAt) / height) return GenericError;
  std::unique_ptr<ArgbBitmap> bitmap;
  if (const GpStatus made = MakeDecodedBitmap(width, height, &bitmap); made != Ok) return made;
  if (IsRunLength(layout)) {
    if (!ReadRunLengths(bytes, size, layout, *bitmap)) return GenericError;
    *decoded = std::move(bitmap);
    return Ok;
  }
  for (INT y = 0; y < bitmap->Height; ++y) {
    const uint64_t stored = topFirst ? static_cast<uint64_t>(y) : height - 1 - y;
    const uint8_t* row = bytes + layout.PixelsAt + stored * rowBytes;
    uint32_t* target = bitmap->Row(y);
    for (INT x = 0; x < bitmap->Width; ++x) target[x] = PixelOfRow(bytes, size, layout, row, x);
  }
  if (layout.ProfileBytes != 0 && layout.ProfileAt <= size &&
      layout.ProfileBytes <= size - layout.ProfileAt) {
    ConvertToSrgb(bytes + layout.ProfileAt, layout.ProfileBytes, *bitmap);
  }
  *decoded = std::move(bitmap);
  return Ok;
}
