// TIFF decoding with libtiff: the first page, through libtiff's RGBA reading, which takes
// every photometric kind libtiff knows. The rows stay in the order the file stores them and
// the file's orientation is handed on in the bitmap, as for every other format.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <new>
#include <vector>

#include "box_reduction.h"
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

struct RgbaImage {
  TIFFRGBAImage Image{};
  bool Begun = false;
  ~RgbaImage() {
    if (Begun) TIFFRGBAImageEnd(&Image);
  }
};

// The rows read at once: whole strips, or whole rows of tiles, which libtiff decodes whole
// anyway (a file of one strip is thus read whole); as many as make about a megabyte of pixels,
// since each read has a cost of its own and encoders write strips of a few rows.
constexpr uint64_t BandBytes = uint64_t{1} << 20;

uint32_t BandRows(TIFF* tiff, uint32_t width, uint32_t height) {
  uint32_t rows = 0;
  if (TIFFIsTiled(tiff) != 0) {
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  }
  rows = std::clamp<uint32_t>(rows, 1, height);
  const uint64_t wanted = std::max<uint64_t>(1, BandBytes / (uint64_t{width} * 4));
  const uint64_t units = (wanted + rows - 1) / rows;
  return static_cast<uint32_t>(std::min<uint64_t>(units * rows, height));
}

void StartColours(TIFF* tiff, SrgbRows* colours) {
  uint32_t profileSize = 0;
  void* profile = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) != 1) return;
  uint16_t samples = 1;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  StartSrgbRows(static_cast<const uint8_t*>(profile), profileSize, samples == 1, colours);
}

// The picture band by band through libtiff's RGBA reading, each band's rows into the reduction.
GpStatus DecodeReduced(TIFF* tiff, const PictureHeader& header, INT width, INT height,
                       std::unique_ptr<ArgbBitmap>* reduced) {
  BoxReduction reduction;
  if (const GpStatus started =
          StartBoxReduction(header.Width, header.Height, width, height, &reduction);
      started != Ok) {
    return started;
  }
  const auto sourceWidth = static_cast<uint32_t>(header.Width);
  const auto sourceHeight = static_cast<uint32_t>(header.Height);
  const uint32_t band = BandRows(tiff, sourceWidth, sourceHeight);
  // A band of whole strips can be the whole picture (one strip of it all): held to what a
  // picture decoded whole may be, not the larger size a reduced one may have.
  if (uint64_t{sourceWidth} * band > MostBitmapPixels) return OutOfMemory;
  RgbaImage rgba;
  char why[1024];
  if (TIFFRGBAImageBegin(&rgba.Image, tiff, 1, why) != 1) return GenericError;
  rgba.Begun = true;
  // Asking for the file's own orientation makes libtiff flip nothing.
  rgba.Image.req_orientation = header.Orientation;
  std::vector<uint32_t> raster;
  try {
    raster.resize(size_t{sourceWidth} * band);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  SrgbRows colours;
  StartColours(tiff, &colours);
  for (uint32_t first = 0; first < sourceHeight; first += band) {
    const uint32_t rows = std::min(band, sourceHeight - first);
    rgba.Image.row_offset = static_cast<int>(first);
    rgba.Image.col_offset = 0;
    if (TIFFRGBAImageGet(&rgba.Image, raster.data(), sourceWidth, rows) != 1) return GenericError;
    for (uint32_t y = 0; y < rows; ++y) {
      uint32_t* row = raster.data() + size_t{y} * sourceWidth;
      std::transform(row, row + sourceWidth, row, ArgbOfTiffWord);
      ConvertSrgbRow(colours, row, header.Width);
      AddSourcePixels(reduction, static_cast<INT>(first + y), 0, 1, row, header.Width);
    }
  }
  return FinishBoxReduction(reduction, reduced);
}

}  // namespace

GpStatus DecodeTiff(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  MemoryReader file{bytes, size, 0};
  const std::unique_ptr<TIFF, TiffCloser> tiff(OpenTiff(file));
  if (tiff == nullptr) return GenericError;
  return Decode(tiff.get(), decoded);
}

GpStatus ReadTiffHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  MemoryReader file{bytes, size, 0};
  const std::unique_ptr<TIFF, TiffCloser> tiff(OpenTiff(file));
  if (tiff == nullptr) return GenericError;
  uint32_t width = 0;
  uint32_t height = 0;
  char why[1024];
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 ||
      TIFFRGBAImageOK(tiff.get(), why) != 1) {
    return GenericError;
  }
  header->Orientation = FileOrientation(tiff.get());
  return CheckReducedSize(width, height, header);
}

GpStatus DecodeReducedTiff(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced) {
  reduced->reset();
  INT width = 0;
  INT height = 0;
  if (!ReducedSides(header, drawnWidth, drawnHeight, &width, &height)) return Ok;
  MemoryReader file{bytes, size, 0};
  const std::unique_ptr<TIFF, TiffCloser> tiff(OpenTiff(file));
  if (tiff == nullptr) return GenericError;
  return DecodeReduced(tiff.get(), header, width, height, reduced);
}
