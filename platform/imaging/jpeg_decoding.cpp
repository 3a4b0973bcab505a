// JPEG decoding with libjpeg. libjpeg reports a fatal error by calling a function that must
// not return; ours jumps back to the step that called into the library, and the step reports
// failure. Each such step keeps only plain locals, since the jump skips destructors.
#include "jpeg_decoding.h"

#include "colour_profile.h"

#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>

// After the standard headers: jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// What libjpeg may allocate for one picture. A progressive picture keeps all its coefficients
// at full size, whatever reduction it is decoded at: two bytes a sample, 3 bytes a pixel for
// the usual colour subsampling, so this takes photos up to about 85 megapixels. Past it libjpeg
// fails with "backing store not supported" instead of swallowing memory for a large or damaged
// size field.
constexpr long MostDecoderMemory = 1L << 28;

// Each scan of a file walks every block of the picture, and a progressive file may repeat its
// scans: a few bytes per scan would then buy time in proportion to the picture's size. Encoders
// write a dozen or so scans; a file with more than this many is refused as damaged, which
// keeps the time for the largest picture within about a second more than its decoding.
constexpr int MostScans = 100;

// The pixel order in memory that makes a 32-bit word read 0xAARRGGBB.
constexpr J_COLOR_SPACE ArgbWordOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct ErrorTrap {
  jpeg_error_mgr Manager;  // first, so that libjpeg's pointer to it is a pointer to the trap
  std::jmp_buf Jump;
  int Code;
};

struct JpegReader {
  jpeg_decompress_struct Info;
  ErrorTrap Trap;
  jpeg_progress_mgr Progress;
  // The embedded colour profile, when the file has one; malloc'd by libjpeg.
  JOCTET* Profile;
  unsigned int ProfileSize;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  trap->Code = info->err->msg_code;
  std::longjmp(trap->Jump, 1);
}

// libjpeg only warns when the data ends early and pads the picture with grey; a picture
// with a missing part is a failure here. Other warnings are passed over in silence.
void OnMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) JumpOut(info);
}

void PrintNothing(j_common_ptr /*info*/) {}

// Called between the steps of reading the data, so also at the start of every scan.
void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MostScans) {
    info->err->msg_code = JERR_BAD_PROGRESSION;
    JumpOut(info);
  }
}

// Reads the header and asks for 32-bit ARGB words, or for CMYK, which is converted here, each
// side divided by the reduction.
bool ReadHeader(JpegReader& reader, const uint8_t* bytes, size_t size, int reduction) {
  if (setjmp(reader.Trap.Jump) != 0) return false;
  jpeg_create_decompress(&reader.Info);
  reader.Info.mem->max_memory_to_use = MostDecoderMemory;
  // Set after the create call, which clears every field but the error handler.
  reader.Progress.progress_monitor = LimitScans;
  reader.Info.progress = &reader.Progress;
  jpeg_mem_src(&reader.Info, bytes, static_cast<unsigned long>(size));
  jpeg_save_markers(&reader.Info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&reader.Info, TRUE);
  jpeg_read_icc_profile(&reader.Info, &reader.Profile, &reader.ProfileSize);
  const J_COLOR_SPACE stored = reader.Info.jpeg_color_space;
  reader.Info.out_color_space =
      (stored == JCS_CMYK || stored == JCS_YCCK) ? JCS_CMYK : ArgbWordOrder;
  reader.Info.scale_num = 1;
  reader.Info.scale_denom = static_cast<unsigned int>(reduction);
  jpeg_calc_output_dimensions(&reader.Info);
  return true;
}

// Decodes every row straight into the bitmap: four bytes per pixel either way.
bool ReadRows(JpegReader& reader, ArgbBitmap& bitmap) {
  if (setjmp(reader.Trap.Jump) != 0) return false;
  jpeg_start_decompress(&reader.Info);
  if (reader.Info.output_components != 4) return false;
  while (reader.Info.output_scanline < reader.Info.output_height) {
    auto row =
        reinterpret_cast<JSAMPROW>(bitmap.Row(static_cast<INT>(reader.Info.output_scanline)));
    if (jpeg_read_scanlines(&reader.Info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&reader.Info);
  return true;
}

uint32_t InkToChannel(uint32_t paper, uint32_t black) { return (paper * black + 127) / 255; }

// CMYK bytes in place to ARGB. Files with an Adobe marker store the inks inverted (0 is full
// ink), as nearly all CMYK JPEG files do; others store them as they are.
void ConvertCmykRows(ArgbBitmap& bitmap, bool inverted) {
  for (INT y = 0; y < bitmap.Height; ++y) {
    uint32_t* row = bitmap.Row(y);
    for (INT x = 0; x < bitmap.Width; ++x) {
      const auto* ink = reinterpret_cast<const uint8_t*>(row + x);
      uint32_t paper[4];
      for (int i = 0; i < 4; ++i) paper[i] = inverted ? ink[i] : 255u - ink[i];
      row[x] = 0xFF000000u | InkToChannel(paper[0], paper[3]) << 16 |
               InkToChannel(paper[1], paper[3]) << 8 | InkToChannel(paper[2], paper[3]);
    }
  }
}

GpStatus StatusOf(const ErrorTrap& trap) {
  return trap.Code == JERR_OUT_OF_MEMORY || trap.Code == JERR_NO_BACKING_STORE ? OutOfMemory
                                                                               : GenericError;
}

// Whether a bitmap of the output size may be made: Ok, GenericError for no pixels,
// OutOfMemory or ValueOverflow as MakeArgbBitmap would refuse it.
GpStatus CheckOutputSize(const jpeg_decompress_struct& info) {
  const JDIMENSION width = info.output_width;
  const JDIMENSION height = info.output_height;
  if (width == 0 || height == 0) return GenericError;
  if (static_cast<uint64_t>(width) * height > MostBitmapPixels) return OutOfMemory;
  if (width > static_cast<JDIMENSION>(MostBitmapSide) ||
      height > static_cast<JDIMENSION>(MostBitmapSide)) {
    return ValueOverflow;
  }
  return Ok;
}

GpStatus Decode(JpegReader& reader, const uint8_t* bytes, size_t size, int reduction,
                std::unique_ptr<ArgbBitmap>* decoded) {
  if (!ReadHeader(reader, bytes, size, reduction)) return StatusOf(reader.Trap);
  if (const GpStatus fits = CheckOutputSize(reader.Info); fits != Ok) return fits;
  const JDIMENSION width = reader.Info.output_width;
  const JDIMENSION height = reader.Info.output_height;
  std::unique_ptr<ArgbBitmap> bitmap;
  const GpStatus made =
      MakeArgbBitmap(static_cast<INT>(width), static_cast<INT>(height), false, &bitmap);
  if (made != Ok) return made;
  if (!ReadRows(reader, *bitmap))
    return reader.Trap.Code != 0 ? StatusOf(reader.Trap) : GenericError;
  if (reader.Info.out_color_space == JCS_CMYK) {
    // The inks through the file's own CMYK profile where it has one, else as plain inks.
    const bool inverted = reader.Info.saw_Adobe_marker != FALSE;
    if (!ConvertCmykToSrgb(reader.Profile, reader.ProfileSize, inverted, *bitmap)) {
      ConvertCmykRows(*bitmap, inverted);
    }
  } else {
    ConvertToSrgb(reader.Profile, reader.ProfileSize, *bitmap);
  }
  *decoded = std::move(bitmap);
  return Ok;
}

// Runs one step on a fresh reader, whose errors come back as statuses.
template <typename Step>
GpStatus WithReader(Step step) {
  JpegReader reader{};
  reader.Info.err = jpeg_std_error(&reader.Trap.Manager);
  reader.Trap.Manager.error_exit = JumpOut;
  reader.Trap.Manager.emit_message = OnMessage;
  reader.Trap.Manager.output_message = PrintNothing;
  reader.Trap.Code = 0;
  const GpStatus status = step(reader);
  jpeg_destroy_decompress(&reader.Info);
  std::free(reader.Profile);
  return status;
}

// A side divided by the reduction, rounded up, as libjpeg scales it.
int64_t ReducedSide(INT side, int reduction) { return (int64_t{side} + reduction - 1) / reduction; }

}  // namespace

bool LooksLikeJpeg(const uint8_t* bytes, size_t size) {
  return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

GpStatus ReadJpegHeader(const uint8_t* bytes, size_t size, INT* width, INT* height) {
  if (!LooksLikeJpeg(bytes, size)) return UnknownImageFormat;
  constexpr int LargestReduction = JpegReductions[std::size(JpegReductions) - 1];
  return WithReader([&](JpegReader& reader) {
    if (!ReadHeader(reader, bytes, size, LargestReduction)) return StatusOf(reader.Trap);
    if (const GpStatus fits = CheckOutputSize(reader.Info); fits != Ok) return fits;
    // JPEG sides are 16-bit numbers, so they fit an INT.
    *width = static_cast<INT>(reader.Info.image_width);
    *height = static_cast<INT>(reader.Info.image_height);
    return Ok;
  });
}

int JpegReductionFor(INT width, INT height, double drawnWidth, double drawnHeight) {
  int chosen = 1;
  const INT halfWidth = width / 2;
  const INT halfHeight = height / 2;
  if (!(drawnWidth < halfWidth || drawnHeight < halfHeight)) return chosen;
  for (int reduction : JpegReductions) {
    if (static_cast<double>(ReducedSide(width, reduction)) >= drawnWidth &&
        static_cast<double>(ReducedSide(height, reduction)) >= drawnHeight) {
      chosen = reduction;
    }
  }
  return chosen;
}

GpStatus DecodeJpeg(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded,
                    int reduction) {
  decoded->reset();
  if (!LooksLikeJpeg(bytes, size)) return UnknownImageFormat;
  return WithReader(
      [&](JpegReader& reader) { return Decode(reader, bytes, size, reduction, decoded); });
}
