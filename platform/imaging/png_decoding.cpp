// PNG decoding with libpng. libpng reports an error by calling a function that must not
// return; ours jumps back to the step that called into the library, which keeps only plain
// locals, since the jump skips destructors.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>
#include <cstring>
#include <vector>

#include "box_reduction.h"
#include "colour_profile.h"
#include "decoded_pixels.h"
#include "exif_orientation.h"
#include "format_decoders.h"
#include "memory_reader.h"

namespace {

// What libpng may hold for one chunk other than the picture data.
constexpr png_alloc_size_t MostChunkBytes = png_alloc_size_t{8} << 20;

void ReadFromMemory(png_structp png, png_bytep into, size_t count) {
  auto* file = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (!ReadExactly(*file, into, count)) png_error(png, "the file is cut short");
}

[[noreturn]] void JumpOut(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Asks libpng for R, G, B, A bytes of 8 bits, whatever the file stores.
void RequestRgba(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  RequestRgba(png, info);
  return png_get_rowbytes(png, info) == size_t{*width} * 4;
}

// The rows into `rows` (every pass of an interlaced file), then the chunks after them.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

void ApplyChunks(png_structp png, png_infop info, ArgbBitmap& bitmap) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileSize = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize) != 0) {
    ConvertToSrgb(profile, profileSize, bitmap);
  }
  png_unknown_chunkp chunks = nullptr;
  const int count = png_get_unknown_chunks(png, info, &chunks);
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(chunks[i].name, "eXIf", 4) == 0) {
      bitmap.Orientation = ReadExifOrientation(chunks[i].data, chunks[i].size);
    }
  }
}

// Only the chunks the picture needs are read. libpng's own reader of the eXIf chunk allocates
// whatever length the chunk claims, past the limit it warns about, so the block is kept as an
// unknown chunk instead, whose size the limit does bound.
void ChooseChunks(png_structp png) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static constexpr png_byte ProfileChunkName[] = "iCCP";
  static constexpr png_byte ExifChunkName[] = "eXIf";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, ProfileChunkName, 1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, ExifChunkName, 1);
}

GpStatus Decode(png_structp png, png_infop info, std::unique_ptr<ArgbBitmap>* decoded) {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (!ReadHeader(png, info, &width, &height)) return GenericError;
  std::unique_ptr<ArgbBitmap> bitmap;
  if (const GpStatus made = MakeDecodedBitmap(width, height, &bitmap); made != Ok) return made;
  std::vector<png_bytep> rows;
  try {
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(bitmap->Row(static_cast<INT>(y)));
  }
  if (!ReadRows(png, info, rows.data())) return GenericError;
  // R, G, B, A bytes to words in place: each pixel keeps its four bytes.
  for (INT y = 0; y < bitmap->Height; ++y) {
    uint32_t* row = bitmap->Row(y);
    for (INT x = 0; x < bitmap->Width; ++x) {
      uint8_t rgba[4];
      std::memcpy(rgba, row + x, 4);
      row[x] = ArgbOfRgba(rgba);
    }
  }
  ApplyChunks(png, info, *bitmap);
  *decoded = std::move(bitmap);
  return Ok;
}

// Adam7's passes: the first column and row of each and the steps between its columns and rows.
constexpr INT PassFirstX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr INT PassFirstY[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr INT PassStepX[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr INT PassStepY[7] = {8, 8, 8, 4, 4, 2, 2};

// What reading the rows one at a time needs, made before the step that may jump.
struct RowReading {
  BoxReduction* Reduction;
  const SrgbRows* Colours;
  png_bytep Row;
  uint32_t* Words;
  INT Width;
  INT Height;
  bool Interlaced;
};

// The pixels of row y that pass `pass` gives (all of them for a file not interlaced), to the
// reduction.
void ReduceRow(const RowReading& reading, int pass, INT y) {
  const INT firstX = reading.Interlaced ? PassFirstX[pass] : 0;
  const INT stepX = reading.Interlaced ? PassStepX[pass] : 1;
  if (reading.Interlaced &&
      (y < PassFirstY[pass] || (y - PassFirstY[pass]) % PassStepY[pass] != 0 ||
       reading.Width <= firstX)) {
    return;
  }
  const INT count = (reading.Width - firstX + stepX - 1) / stepX;
  for (INT i = 0; i < count; ++i) {
    reading.Words[i] = ArgbOfRgba(reading.Row + static_cast<size_t>(firstX + i * stepX) * 4);
  }
  ConvertSrgbRow(*reading.Colours, reading.Words, count);
  AddSourcePixels(*reading.Reduction, y, firstX, stepX, reading.Words, count);
}

// Every row of every pass as libpng gives it, into the reduction, then the chunks after them.
// libpng writes only the pixels of the pass into the row, and leaves the row alone for a row
// the pass has none of.
bool ReduceRows(png_structp png, png_infop info, const RowReading& reading) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const int passes = reading.Interlaced ? 7 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (INT y = 0; y < reading.Height; ++y) {
      png_read_row(png, reading.Row, nullptr);
      ReduceRow(reading, pass, y);
    }
  }
  png_read_end(png, info);
  return true;
}

// The colour profile the header gives, for rows converted one at a time.
void StartColours(png_structp png, png_infop info, SrgbRows* colours) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileSize = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize) == 0) return;
  StartSrgbRows(profile, profileSize, (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0,
                colours);
}

GpStatus DecodeReduced(png_structp png, png_infop info, INT width, INT height,
                       std::unique_ptr<ArgbBitmap>* reduced) {
  png_uint_32 sourceWidth = 0;
  png_uint_32 sourceHeight = 0;
  if (!ReadHeader(png, info, &sourceWidth, &sourceHeight)) return GenericError;
  PictureHeader header;
  if (const GpStatus fits = CheckReducedSize(sourceWidth, sourceHeight, &header); fits != Ok) {
    return fits;
  }
  BoxReduction reduction;
  if (const GpStatus started =
          StartBoxReduction(header.Width, header.Height, width, height, &reduction);
      started != Ok) {
    return started;
  }
  SrgbRows colours;
  StartColours(png, info, &colours);
  std::vector<uint8_t> row;
  std::vector<uint32_t> words;
  try {
    row.resize(static_cast<size_t>(header.Width) * 4);
    words.resize(static_cast<size_t>(header.Width));
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  const RowReading reading{&reduction,
                           &colours,
                           row.data(),
                           words.data(),
                           header.Width,
                           header.Height,
                           png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7};
  if (!ReduceRows(png, info, reading)) return GenericError;
  return FinishBoxReduction(reduction, reduced);
}

// The orientation of the file's eXIf chunk, wherever it lies (it may follow the picture data):
// the chunks walked by their lengths, a chunk whose checksum fails passed over as libpng does.
uint16_t ChunkOrientation(const uint8_t* bytes, size_t size) {
  for (size_t at = 8; at + 12 <= size;) {
    const size_t length = Read32(bytes + at, false);
    if (length > size - at - 12) break;
    const uint8_t* type = bytes + at + 4;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "eXIf", 4) == 0 && length <= MostChunkBytes &&
        crc32(0, type, static_cast<uInt>(length + 4)) == Read32(type + 4 + length, false)) {
      return ReadExifOrientation(type + 4, length);
    }
    at += length + 12;
  }
  return 1;
}

// Runs one step on a fresh reader of the file, set up as every step needs it.
template <typename Step>
GpStatus WithReader(const uint8_t* bytes, size_t size, Step step) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOut, IgnoreWarning);
  if (png == nullptr) return OutOfMemory;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return OutOfMemory;
  }
  MemoryReader file{bytes, size, 0};
  png_set_read_fn(png, &file, ReadFromMemory);
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, MostChunkBytes);
  ChooseChunks(png);
  // A damaged checksum of an ancillary chunk drops that chunk; of the picture data, fails.
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
  const GpStatus status = step(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return status;
}

}  // namespace

GpStatus DecodePng(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
  return WithReader(bytes, size,
                    [&](png_structp png, png_infop info) { return Decode(png, info, decoded); });
}

GpStatus ReadPngHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  const GpStatus status = WithReader(bytes, size, [&](png_structp png, png_infop info) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!ReadHeader(png, info, &width, &height)) return GenericError;
    return CheckReducedSize(width, height, header);
  });
  if (status == Ok) header->Orientation = ChunkOrientation(bytes, size);
  return status;
}

GpStatus DecodeReducedPng(const uint8_t* bytes, size_t size, const PictureHeader& header,
                          double drawnWidth, double drawnHeight,
                          std::unique_ptr<ArgbBitmap>* reduced) {
  reduced->reset();
  INT width = 0;
  INT height = 0;
  if (!ReducedSides(header, drawnWidth, drawnHeight, &width, &height)) return Ok;
  return WithReader(bytes, size, [&](png_structp png, png_infop info) {
    return DecodeReduced(png, info, width, height, reduced);
  });
}
