/*
 * Builds JPEG files in memory with libjpeg's compressor and tells which colour each of their
 * pixels was made from, so that a decoded pixel can be compared with its source. MakeJpeg asks
 * FixtureColor for every pixel it writes, which keeps file and expected colours in step; CMYK and
 * YCCK files pass that colour through InksFor first. HexText spells such a file as picture text.
 */
#include "tests/picture/jpeg_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Rounds down: with length 24, position 1 gives 255 / 23 = 11 and position 23 gives 255. A length
// of 1 would divide by zero, so it takes a middle value.
int Ramp(int position, int length) { return length > 1 ? position * 255 / (length - 1) : 128; }

// The inks that print an RGB colour; inverted as Adobe stores them when asked.
void InksFor(uint32_t color, bool inverted, JSAMPLE* ink) {
  const int red = color >> 16 & 0xFF, green = color >> 8 & 0xFF, blue = color & 0xFF;
  const int paper = std::max({red, green, blue});  // 255 - black ink
  // A channel relative to the brightest one, rounded to nearest: for channel 64 and paper 128, (64
  // * 255 + 64) / 128 = 128. Black has paper 0 and must not divide.
  auto share = [paper](int channel) {
    return paper == 0 ? 0 : (channel * 255 + paper / 2) / paper;
  };
  const int stored[4] = {share(red), share(green), share(blue), paper};
  // The stored values count the absence of ink, 255 being none, so the inverted form takes them as
  // they are.
  for (int i = 0; i < 4; ++i) ink[i] = static_cast<JSAMPLE>(inverted ? stored[i] : 255 - stored[i]);
}

}  // namespace

uint32_t FixtureColor(const JpegFixture& fixture, int x, int y) {
  if (fixture.Stored == JCS_GRAYSCALE) {
    const uint32_t grey = static_cast<uint32_t>(Ramp(x + y, fixture.Width + fixture.Height - 1));
    return 0xFF000000u | grey * 0x010101u;
  }
  const auto red = static_cast<uint32_t>(Ramp(x, fixture.Width));
  const auto green = static_cast<uint32_t>(Ramp(y, fixture.Height));
  return 0xFF000000u | red << 16 | green << 8 | 0x60u;
}

std::vector<uint8_t> MakeJpeg(const JpegFixture& fixture) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* file = nullptr;
  unsigned long fileSize = 0;
  jpeg_mem_dest(&info, &file, &fileSize);

  const bool grey = fixture.Stored == JCS_GRAYSCALE;
  const bool cmyk = fixture.Stored == JCS_CMYK || fixture.Stored == JCS_YCCK;
  info.image_width = static_cast<JDIMENSION>(fixture.Width);
  info.image_height = static_cast<JDIMENSION>(fixture.Height);
  info.input_components = grey ? 1 : cmyk ? 4 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space and choose a stored colour space themselves, so the
  // fixture's own choice has to follow them. The progressive script and the Adobe flag depend on
  // that choice in turn and come last.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, fixture.Stored);
  jpeg_set_quality(&info, 95, TRUE);
  if (fixture.Progressive) jpeg_simple_progression(&info);
  if (cmyk) info.write_Adobe_marker = fixture.AdobeMarker ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
  if (!fixture.Profile.empty()) {
    jpeg_write_icc_profile(&info, fixture.Profile.data(),
                           static_cast<unsigned int>(fixture.Profile.size()));
  }

  std::vector<JSAMPLE> row(static_cast<size_t>(fixture.Width) * info.input_components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < fixture.Width; ++x) {
      const uint32_t color = FixtureColor(fixture, x, y);
      JSAMPLE* pixel = &row[static_cast<size_t>(x) * info.input_components];
      if (grey) {
        pixel[0] = static_cast<JSAMPLE>(color & 0xFF);
      } else if (cmyk) {
        InksFor(color, fixture.AdobeMarker, pixel);
      } else {
        pixel[0] = static_cast<JSAMPLE>(color >> 16 & 0xFF);
        pixel[1] = static_cast<JSAMPLE>(color >> 8 & 0xFF);
        pixel[2] = static_cast<JSAMPLE>(color & 0xFF);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // Finishing sets the final file and fileSize. Destroying the compressor does not free this
  // buffer, so it is copied and then freed here.
  std::vector<uint8_t> bytes(file, file + fileSize);
  jpeg_destroy_compress(&info);
  std::free(file);
  return bytes;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    text += Digits[byte >> 4];
    text += Digits[byte & 0xF];
  }
  return text;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}
