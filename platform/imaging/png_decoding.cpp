// PNG decoding with libpng. libpng reports an error by calling a function that must not
// return; ours jumps back to the step that called into the library, which keeps only plain
// locals, since the jump skips destructors.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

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

}  // namespace

GpStatus DecodePng(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded) {
  decoded->reset();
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
  const GpStatus status = Decode(png, info, decoded);
  png_destroy_read_struct(&png, &info, nullptr);
  return status;
}
