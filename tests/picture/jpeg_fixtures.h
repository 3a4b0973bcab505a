// JPEG files made in the test with libjpeg's compressor, and the colours they were made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// After the standard headers: jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

struct JpegFixture {
  int Width;
  int Height;
  // JCS_GRAYSCALE, JCS_YCbCr, JCS_RGB, JCS_CMYK or JCS_YCCK: how the file stores its colours.
  J_COLOR_SPACE Stored;
  bool Progressive;
  // CMYK only: with the Adobe marker the inks are stored inverted, as Adobe's files do.
  bool AdobeMarker = true;
  // An ICC profile the file carries (APP2), when not empty.
  std::vector<uint8_t> Profile = {};
};

// The colour 0xFFRRGGBB that the fixture's pixel (x, y) is made from: smooth gradients, which
// survive compression within a few levels. Grey for greyscale fixtures.
uint32_t FixtureColor(const JpegFixture& fixture, int x, int y);
// The whole file.
std::vector<uint8_t> MakeJpeg(const JpegFixture& fixture);
// The bytes as the embedded picture text spells them: two upper-case digits each.
std::string HexText(const std::vector<uint8_t>& bytes);
// A whole file read from disk; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
