/*
 * Turns the size a header claims into a bitmap or a status, packs decoded bytes into its rows, and
 * puts a failure into words. The size checks record no reason themselves: the status they return
 * selects the sentence once it is handed to RefuseBitmap.
 */
#include "decoded_pixels.h"

#include <string>

#include "failure_record.h"
#include "picture_formats.h"

GpStatus MakeDecodedBitmap(uint64_t width, uint64_t height, std::unique_ptr<ArgbBitmap>* made) {
  if (width == 0 || height == 0) return GenericError;
  // In the order MakeArgbBitmap checks, so that every decoder names the same problem.
  if (width > MostBitmapPixels || height > MostBitmapPixels || width * height > MostBitmapPixels) {
    return OutOfMemory;
  }
  if (width > static_cast<uint64_t>(MostBitmapSide) ||
      height > static_cast<uint64_t>(MostBitmapSide)) {
    return ValueOverflow;
  }
  return MakeArgbBitmap(static_cast<INT>(width), static_cast<INT>(height), false, made);
}

void StoreRgbaRow(const uint8_t* rgba, INT width, uint32_t* row) {
  // Bytes 10 20 30 FF (hex) become the word 0xFF102030.
  for (INT x = 0; x < width; ++x) row[x] = ArgbOfRgba(rgba + static_cast<size_t>(x) * 4);
}

GpStatus RefuseBitmap(GpStatus status, const char* format, uint64_t mostPixels) {
  std::string why = "the picture file could not be decoded";
  switch (status) {
    case UnknownImageFormat:
      why = "the picture file is in none of the formats read (" + PictureFormatsRead() + ")";
      break;
    case OutOfMemory:
      why = "it needs more memory than a picture may have (at most " + std::to_string(mostPixels) +
            " pixels)";
      break;
    case ValueOverflow:
      why = "a side is longer than " + std::to_string(MostBitmapSide) + " pixels";
      break;
    case GenericError:
      why = std::string("the ") + format + " data is damaged, cut short or of a kind not supported";
      break;
    case GdiplusNotInitialized: why = "the imaging service is not running"; break;
    // Any other status keeps the general sentence set at the start.
    default: break;
  }
  RecordPlatformFailure("", why);
  return status;
}
