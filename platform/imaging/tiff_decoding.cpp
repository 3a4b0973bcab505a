// TIFF decoding with libtiff: the first page, through libtiff's RGBA reading, which takes
// every photometric kind libtiff knows. The rows stay in the order the file stores them and
// the file's orientation is handed on in the bitmap, as for every other format.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>

#include "colour_profile.h"
#include "decoded_pixels.h"
#include "format_decoders.h"
#include "memory_reader.h"

namespace {

// Strips and tiles larger than this are refused as damaged: far beyond any real file's.
constexpr tmsize_t MostAllocationBytes = tmsize_t{512} << 20;

tmsize_t ReadFile(thandle_t handle, void* into, tmsize_t count) {
  return static_cast<tmsize_t>(ReadUpTo(*static_cast<MemoryReader*>(handle), into, count));
}

tmsize_t WriteNothing(thandle_t /*handle*/, void* /*from*/, tmsize_t /*count*/) { return -1; }

toff_t SeekFile(thandle_t handle, toff_t offset, int whence) {
  return SeekTo(*static_cast<MemoryReader*>(handle), offset, whence);
}

int CloseNothing(thandle_t /*handle*/) { return 0; }

toff_t FileSize(thandle_t handle) { return static_cast<MemoryReader*>(handle)->Size; }

int MapNothing(thandle_t /*handle*/, void** /*base*/, toff_t* /*size*/) { return 0; }

void UnmapNothing(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

// libtiff's messages would go to stderr; the one line says what failed instead.
int Silence(TIFF* /*tiff*/, void* /*user*/, const char* /*module*/, const char* /*format*/,
            va_list /*arguments*/) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

TIFF* OpenTiff(MemoryReader& file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, MostAllocationBytes);
  TIFFOpenOptionsSetErrorHandlerExtR(options, Silence, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Silence, nullptr);
  // "m": no memory mapping, the bytes are in memory already.
  TIFF* tiff = TIFFClientOpenExt("picture", "rm", &file, ReadFile, WriteNothing, SeekFile,
                                 CloseNothing, FileSize, MapNothing, UnmapNothing, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// libtiff's words hold R in the low byte and A in the high one, with the colours
// premultiplied by alpha; the bitmap's are 0xAARRGGBB, not premultiplied.
uint32_t ArgbOfTiffWord(uint32_t word) {
  const uint32_t alpha = TIFFGetA(word);
  uint32_t channels[3] = {TIFFGetR(word), TIFFGetG(word), TIFFGetB(word)};
  if (alpha != 0xFF) {
    for (uint32_t& channel : channels) {
      channel = alpha == 0 ? 0 : std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
    }
  }
  return alpha << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
}

uint16_t FileOrientation(TIFF* tiff) {
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  return orientation >= 1 && orientation <= 8 ? orientation : ORIENTATION_TOPLEFT;
}

GpStatus Decode(TIFF* tiff, std::unique_ptr<ArgbBitmap>* decoded) {
  uint32_t width = 0;
  uint32_t height = 0;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1) {
    return GenericError;
  }
  char why[1024];
  if (TIFFRGBAImageOK(tiff, why) != 1) return GenericError;
  std::unique_ptr<ArgbBitmap> bitmap;
  if (const GpStatus made = MakeDecodedBitmap(width, height, &bitmap); made != Ok) return made;
  // Asking for the file's own orientation makes libtiff flip nothing.
  const uint16_t orientation = FileOrientation(tiff);
  if (TIFFReadRGBAImageOriented(tiff, width, height, bitmap->Pixels, orientation, 1) != 1) {
    return GenericError;
  }
  const size_t pixels = size_t{width} * height;
  std::transform(bitmap->Pixels, bitmap->Pixels + pixels, bitmap->Pixels, ArgbOfTiffWord);
  bitmap->Orientation = orientation;
  uint32_t profileSize = 0;
  void* profile = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) == 1) {
    ConvertToSrgb(static_cast<const uint8_t*>(profile), profileSize, *bitmap);
  }
  *decoded = std::move(bitmap);
  return Ok;
}

}  // namespace

GpStatus DecodeTiff(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  MemoryReader file{bytes, size, 0};
  const std::unique_ptr<TIFF, TiffCloser> tiff(OpenTiff(file));
  if (tiff == nullptr) return GenericError;
  return Decode(tiff.get(), decoded);
}
