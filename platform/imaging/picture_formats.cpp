// The formats, their signatures and their decoders, in one table.
#include "picture_formats.h"

#include <array>
#include <cstring>
#include <string>

#include "format_decoders.h"
#include "jpeg_decoding.h"
#include "platform_imaging.h"

namespace {

bool BeginsWith(const uint8_t* bytes, size_t size, const char* signature, size_t length,
                size_t at = 0) {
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
  const uint32_t header =
      bytes[14] | bytes[15] << 8 | bytes[16] << 16 | static_cast<uint32_t>(bytes[17]) << 24;
  return header == 12 || header == 40 || header == 52 || header == 56 || header == 108 ||
         header == 124;
}

bool LooksLikeTiff(const uint8_t* bytes, size_t size) {
  return BeginsWith(bytes, size, "II*\0", 4) || BeginsWith(bytes, size, "MM\0*", 4) ||
         BeginsWith(bytes, size, "II+\0", 4) || BeginsWith(bytes, size, "MM\0+", 4);
}

bool LooksLikeWebp(const uint8_t* bytes, size_t size) {
  return BeginsWith(bytes, size, "RIFF", 4) && BeginsWith(bytes, size, "WEBP", 4, 8);
}

// The whole picture at full size; the service decodes JPEG files lazily and reduced itself.
GpStatus DecodeWholeJpeg(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  return DecodeJpeg(bytes, size, decoded);
}

bool LooksLikeHeic(const uint8_t* bytes, size_t size) {
  return HeifKindOf(bytes, size) == HeifKind::Hevc;
}

bool LooksLikeAvif(const uint8_t* bytes, size_t size) {
  return HeifKindOf(bytes, size) == HeifKind::Av1;
}

constexpr std::array Formats{
    PictureFormat{"JPEG", LooksLikeJpeg, DecodeWholeJpeg},
    PictureFormat{"PNG", LooksLikePng, DecodePng},
    PictureFormat{"GIF", LooksLikeGif, DecodeGif},
    PictureFormat{"BMP", LooksLikeBmp, DecodeBmp},
    PictureFormat{"TIFF", LooksLikeTiff, DecodeTiff},
    PictureFormat{"WebP", LooksLikeWebp, DecodeWebp},
    PictureFormat{"HEIC", LooksLikeHeic, DecodeHeif},
    PictureFormat{"AVIF", LooksLikeAvif, DecodeHeif},
};

}  // namespace

std::span<const PictureFormat> PictureFormats() { return Formats; }

const PictureFormat* RecognisePictureFormat(const uint8_t* bytes, size_t size) {
  for (const PictureFormat& format : Formats) {
    if (format.Sniff(bytes, size)) return &format;
  }
  return nullptr;
}

std::string PictureFormatsRead() {
  std::string names;
  for (const PictureFormat& format : Formats) {
    if (!names.empty()) names += ", ";
    names += format.Name;
  }
  return names;
}
