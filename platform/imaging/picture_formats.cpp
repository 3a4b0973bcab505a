// The formats, their signatures and their decoders, in one table.
#include "picture_formats.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "exif_orientation.h"
#include "format_decoders.h"
#include "jpeg_decoding.h"
#include "platform_imaging.h"

namespace {

bool BeginsWith(const uint8_t* bytes, size_t size, const char* signature, size_t length,
                size_t at = 0) {
  // The size test comes first, so the comparison stays inside the file. The length is passed in
  // because some signatures contain a zero byte, where strlen would stop.
  return size >= at + length && std::memcmp(bytes + at, signature, length) == 0;
}

bool LooksLikePng(const uint8_t* bytes, size_t size) {
  return BeginsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8);
}

bool LooksLikeGif(const uint8_t* bytes, size_t size) {
  return BeginsWith(bytes, size, "GIF87a", 6) || BeginsWith(bytes, size, "GIF89a", 6);
}

// "BM" alone is too common a start for text: the size of the header that follows must also
// be one of the known ones.
bool LooksLikeBmp(const uint8_t* bytes, size_t size) {
  if (!BeginsWith(bytes, size, "BM", 2) || size < 18) return false;
  // Little-endian, so 28 00 00 00 gives 40. The top byte is widened to unsigned before its shift,
  // which could otherwise reach the sign bit of an int.
  const uint32_t header =
      bytes[14] | bytes[15] << 8 | bytes[16] << 16 | static_cast<uint32_t>(bytes[17]) << 24;
  return header == 12 || header == 40 || header == 52 || header == 56 || header == 108 ||
         header == 124;
}

bool LooksLikeTiff(const uint8_t* bytes, size_t size) {
  // II marks little-endian and MM big-endian, so the number after it swaps its bytes too: 42 ('*')
  // for classic TIFF, 43 ('+') for BigTIFF.
  return BeginsWith(bytes, size, "II*\0", 4) || BeginsWith(bytes, size, "MM\0*", 4) ||
         BeginsWith(bytes, size, "II+\0", 4) || BeginsWith(bytes, size, "MM\0+", 4);
}

bool LooksLikeWebp(const uint8_t* bytes, size_t size) {
  // Bytes 4 to 7 hold the RIFF length, which varies by file, so they are skipped.
  return BeginsWith(bytes, size, "RIFF", 4) && BeginsWith(bytes, size, "WEBP", 4, 8);
}

// The whole picture at full size.
GpStatus DecodeWholeJpeg(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  // The table's pointer type has three parameters and cannot carry a default argument, hence this
  // wrapper.
  return DecodeJpeg(bytes, size, decoded);
}

GpStatus ReadJpegFileHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  const GpStatus status = ReadJpegHeader(bytes, size, &header->Width, &header->Height);
  if (status == Ok) header->Orientation = ReadExifOrientation(bytes, size);
  return status;
}

// libjpeg reduces in the DCT domain, by the largest of its reductions that still covers the
// drawing; the scaled drawing does the rest.
GpStatus DecodeReducedJpeg(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced) {
  // Cleared first, so that Ok with a null bitmap tells the caller to decode the whole picture.
  reduced->reset();
  const int reduction = JpegReductionFor(header.Width, header.Height, drawnWidth, drawnHeight);
  if (reduction == 1) return Ok;
  return DecodeJpeg(bytes, size, reduced, reduction);
}

bool LooksLikeHeic(const uint8_t* bytes, size_t size) {
  return HeifKindOf(bytes, size) == HeifKind::Hevc;
}

bool LooksLikeAvif(const uint8_t* bytes, size_t size) {
  return HeifKindOf(bytes, size) == HeifKind::Av1;
}

// GIF and BMP, which phones do not make large, are decoded whole at once.
constexpr std::array Formats{
    PictureFormat{"JPEG", LooksLikeJpeg, DecodeWholeJpeg, ReadJpegFileHeader, DecodeReducedJpeg},
    PictureFormat{"PNG", LooksLikePng, DecodePng, ReadPngHeader, DecodeReducedPng},
    PictureFormat{"GIF", LooksLikeGif, DecodeGif, nullptr, nullptr},
    PictureFormat{"BMP", LooksLikeBmp, DecodeBmp, nullptr, nullptr},
    PictureFormat{"TIFF", LooksLikeTiff, DecodeTiff, ReadTiffHeader, DecodeReducedTiff},
    PictureFormat{"WebP", LooksLikeWebp, DecodeWebp, ReadWebpHeader, DecodeReducedWebp},
    PictureFormat{"HEIC", LooksLikeHeic, DecodeHeif, ReadHeifHeader, DecodeReducedHeif},
    PictureFormat{"AVIF", LooksLikeAvif, DecodeHeif, ReadHeifHeader, DecodeReducedHeif},
};

}  // namespace

std::span<const PictureFormat> PictureFormats() { return Formats; }

bool ReducedSides(const PictureHeader& header, double drawnWidth, double drawnHeight, INT* width,
                  INT* height) {
  // The halves rounded down, as the half-size copy's sides are.
  const INT halfWidth = header.Width / 2;
  const INT halfHeight = header.Height / 2;
  // One side below its half is enough. For a 1001 x 801 picture the halves are 500 and 400: a 500
  // x 400 drawing is refused, while 499.2 x 400 passes and gives 500 x 400.
  if (!(drawnWidth < halfWidth || drawnHeight < halfHeight)) return false;
  // Written as a negated conjunction so that a NaN side fails too, before the conversion to INT.
  if (!(drawnWidth > 0 && drawnHeight > 0 && drawnWidth <= header.Width &&
        drawnHeight <= header.Height)) {
    return false;
  }
  *width = static_cast<INT>(std::ceil(drawnWidth));
  *height = static_cast<INT>(std::ceil(drawnHeight));
  return true;
}

GpStatus CheckReducedSize(uint64_t width, uint64_t height, PictureHeader* header) {
  if (width == 0 || height == 0) return GenericError;
  // Each side is bounded alone before the product is formed; otherwise 2^32 x 2^32 would wrap to 0
  // and pass.
  if (width > MostReducedPixels || height > MostReducedPixels ||
      width * height > MostReducedPixels) {
    return OutOfMemory;
  }
  // Still needed after the pixel count, since a long, thin picture can have few pixels.
  if (width > static_cast<uint64_t>(MostBitmapSide) ||
      height > static_cast<uint64_t>(MostBitmapSide)) {
    return ValueOverflow;
  }
  // The limits above make the casts fit. Orientation is left for the caller to set, and a refused
  // size leaves the header untouched.
  header->Width = static_cast<INT>(width);
  header->Height = static_cast<INT>(height);
  return Ok;
}

const PictureFormat* RecognisePictureFormat(const uint8_t* bytes, size_t size) {
  // The first match wins. The pointer returned leads into the constant table, so it stays valid
  // and is not the caller's to free.
  for (const PictureFormat& format : Formats) {
    if (format.Sniff(bytes, size)) return &format;
  }
  return nullptr;
}

std::string PictureFormatsRead() {
  std::string names;
  for (const PictureFormat& format : Formats) {
    // The list is empty only before the first name, so no separator leads or trails: "JPEG, PNG,
    // GIF" and so on, in table order.
    if (!names.empty()) names += ", ";
    names += format.Name;
  }
  return names;
}
