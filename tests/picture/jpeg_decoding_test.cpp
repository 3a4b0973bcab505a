// Decoding JPEG files made in the test: the kinds the decoder takes, and files it must refuse
// without crashing, hanging or leaving an image behind.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "picture/picture_decoder.h"
#include "tests/picture/imaging_fixture.h"
#include "tests/picture/jpeg_fixtures.h"

namespace {

struct DecodeCase {
  const char* Name;
  JpegFixture Fixture;
  // How far a decoded channel may be from the colour the file was made from.
  int Tolerance;
};

const DecodeCase DecodeCases[] = {
    {"greyscale progressive", {528, 528, JCS_GRAYSCALE, true}, 3},
    {"greyscale baseline", {33, 17, JCS_GRAYSCALE, false}, 3},
    {"colour baseline", {527, 300, JCS_YCbCr, false}, 6},
    {"colour progressive", {64, 48, JCS_YCbCr, true}, 6},
    {"colour stored as RGB", {64, 48, JCS_RGB, false}, 4},
    {"CMYK, Adobe inverted", {40, 30, JCS_CMYK, false}, 6},
    {"CMYK without Adobe marker", {40, 30, JCS_CMYK, false, false}, 6},
    {"YCCK progressive", {40, 30, JCS_YCCK, true}, 6},
};

using JpegDecoding = ImagingTest;

TEST_F(JpegDecoding, DecodesEachKindIntoOpaqueArgb) {
  for (const DecodeCase& test : DecodeCases) {
    SCOPED_TRACE(test.Name);
    const JpegFixture& fixture = test.Fixture;
    GpBitmap* decoded = DecodePictureText(HexText(MakeJpeg(fixture)));
    ASSERT_NE(decoded, nullptr);
    REAL width = 0, height = 0;
    EXPECT_EQ(GdipGetImageDimension(decoded, &width, &height), Ok);
    EXPECT_EQ(width, static_cast<REAL>(fixture.Width));
    EXPECT_EQ(height, static_cast<REAL>(fixture.Height));

    int worst = 0;
    bool opaque = true;
    for (INT y = 0; y < fixture.Height; ++y) {
      for (INT x = 0; x < fixture.Width; ++x) {
        ARGB color = 0;
        ASSERT_EQ(GdipBitmapGetPixel(decoded, x, y, &color), Ok);
        opaque = opaque && (color >> 24) == 0xFF;
        worst = std::max(worst, ColorDistance(color, FixtureColor(fixture, x, y)));
      }
    }
    EXPECT_TRUE(opaque);
    EXPECT_LE(worst, test.Tolerance);
    EXPECT_EQ(GdipDisposeImage(decoded), Ok);
  }
}

std::vector<uint8_t> Garbage(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<uint8_t> Prefix(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A valid file whose frame header claims another size, with nothing to back it.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> bytes, int width, int height) {
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return bytes;
}

TEST_F(JpegDecoding, RefusesWhatIsNoWholeJpegFile) {
  const std::vector<uint8_t> colour = MakeJpeg({64, 48, JCS_YCbCr, false});
  const std::vector<uint8_t> progressive = MakeJpeg({64, 48, JCS_GRAYSCALE, true});
  // Refused by the header, when the file is read, or only once its pixels are decoded.
  enum Stage { Header, Pixels };
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    GpStatus Status;
    Stage RefusedAt;
  } cases[] = {
      {"empty", {}, UnknownImageFormat, Header},
      {"garbage", Garbage(300, 1), UnknownImageFormat, Header},
      // Recognised as PNG now, and refused as a PNG file cut short.
      {"PNG signature and no more",
       {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D},
       GenericError,
       Header},
      // A JPEG file begins FF D8 FF: the start marker and the next marker's first byte.
      {"FF D8 alone", {0xFF, 0xD8}, UnknownImageFormat, Header},
      {"FF D8 without a third FF",
       {0xFF, 0xD8, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0},
       UnknownImageFormat,
       Header},
      {"start marker alone", {0xFF, 0xD8, 0xFF}, GenericError, Header},
      {"start marker then garbage", Joined({0xFF, 0xD8, 0xFF}, Garbage(300, 2)), GenericError,
       Header},
      {"baseline cut in half, in its tables", Prefix(colour, colour.size() / 2), GenericError,
       Header},
      {"baseline without its end marker", Prefix(colour, colour.size() - 2), GenericError, Pixels},
      {"progressive cut in half", Prefix(progressive, progressive.size() / 2), GenericError,
       Pixels},
      {"header alone", Prefix(colour, 200), GenericError, Header},
      // A picture too large to hold whole is taken, since a drawing much smaller than it
      // decodes it reduced; decoding it whole is refused before anything is allocated: more
      // than 2^26 pixels would give a half-size copy of more than 2^24.
      {"claims 60000 x 60000", WithClaimedSize(colour, 60000, 60000), OutOfMemory, Pixels},
      {"claims 8192 x 8193, a row past 2^26 pixels", WithClaimedSize(colour, 8192, 8193),
       OutOfMemory, Pixels},
      {"claims 30001 x 2, a side past 30000", WithClaimedSize(colour, 30001, 2), ValueOverflow,
       Pixels},
      // Within the limits the size is taken, and the missing data is what refuses it.
      {"claims 2^26 pixels, with no data for them", WithClaimedSize(colour, 8192, 8192),
       GenericError, Pixels},
      {"claims 0 rows", WithClaimedSize(colour, 64, 0), GenericError, Header},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(&bitmap);  // not null: must be cleared
    EXPECT_EQ(DecodeWhole(test.Bytes, &bitmap), test.Status);
    EXPECT_EQ(bitmap, nullptr);
    // The decoder hands a refusal of the header on to a caller that asks for it.
    GpStatus status = Ok;
    GpBitmap* decoded = DecodePictureText(HexText(test.Bytes), &status);
    EXPECT_EQ(status, test.RefusedAt == Header ? test.Status : Ok);
    EXPECT_EQ(decoded == nullptr, test.RefusedAt == Header);
    GdipDisposeImage(decoded);
  }
}

// The end of the segment that starts at `at`; for a scan, the end of its coded data too.
size_t SegmentEnd(const std::vector<uint8_t>& bytes, size_t at) {
  size_t end = at + 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
  if (bytes[at + 1] != 0xDA) return end;
  // Coded data runs to the next marker that is neither a stuffed zero nor a restart.
  while (end + 1 < bytes.size() &&
         !(bytes[end] == 0xFF && bytes[end + 1] != 0 && (bytes[end + 1] & 0xF8) != 0xD0)) {
    ++end;
  }
  return end;
}

// A valid file with its second scan, and the tables written just before it, repeated before
// the end marker: a file that keeps adding to coefficients it already has.
std::vector<uint8_t> WithSecondScanRepeated(const std::vector<uint8_t>& bytes, int times) {
  size_t from = 2, at = 2;
  int scans = 0;
  while (bytes[at + 1] != 0xD9) {
    const size_t end = SegmentEnd(bytes, at);
    if (bytes[at + 1] == 0xDA && ++scans == 2) {
      std::vector<uint8_t> repeated(bytes.begin(), bytes.end() - 2);
      for (int i = 0; i < times; ++i) {
        repeated.insert(repeated.end(), bytes.begin() + static_cast<ptrdiff_t>(from),
                        bytes.begin() + static_cast<ptrdiff_t>(end));
      }
      repeated.insert(repeated.end(), {0xFF, 0xD9});
      return repeated;
    }
    if (bytes[at + 1] == 0xDA) from = end;
    at = end;
  }
  return bytes;
}

// Every scan walks the whole picture, so a file of many small scans would cost time in
// proportion to its size times the picture's; past 100 scans it is refused.
TEST_F(JpegDecoding, AFileOfTooManyScansIsRefused) {
  const std::vector<uint8_t> file = MakeJpeg({64, 48, JCS_GRAYSCALE, true});
  const struct {
    int Repeats;
    GpStatus Status;
  } cases[] = {{0, Ok}, {20, Ok}, {100, GenericError}};
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << "second scan repeated " << test.Repeats << " times");
    const std::vector<uint8_t> repeated = WithSecondScanRepeated(file, test.Repeats);
    ASSERT_EQ(repeated.size() > file.size(), test.Repeats > 0);
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DecodeWhole(repeated, &bitmap), test.Status);
    EXPECT_EQ(bitmap != nullptr, test.Status == Ok);
    GdipDisposeImage(bitmap);
  }
}

TEST_F(JpegDecoding, EveryTruncationOfAFileIsRefused) {
  const std::vector<uint8_t> file = MakeJpeg({24, 16, JCS_YCbCr, true});
  for (size_t size = 0; size < file.size(); ++size) {
    GpBitmap* bitmap = nullptr;
    ASSERT_NE(DecodeWhole(Prefix(file, size), &bitmap), Ok) << "cut to " << size << " bytes";
    ASSERT_EQ(bitmap, nullptr);
  }
}

TEST_F(JpegDecoding, DamagedBytesNeverCrashTheDecoder) {
  const std::vector<uint8_t> file = MakeJpeg({24, 16, JCS_YCbCr, true});
  for (size_t at = 0; at < file.size(); ++at) {
    std::vector<uint8_t> damaged = file;
    damaged[at] ^= 0xA5;
    GpBitmap* bitmap = nullptr;
    const GpStatus status = DecodeWhole(damaged, &bitmap);
    // A damaged file may still decode (a changed coefficient is still a picture); if it
    // does not, no image is left behind.
    if (status == Ok) {
      ASSERT_NE(bitmap, nullptr) << "byte " << at;
      GdipDisposeImage(bitmap);
    } else {
      ASSERT_EQ(bitmap, nullptr) << "byte " << at;
    }
  }
}

TEST(JpegDecodingWithoutService, IsRefused) {
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(DecodeBytes(MakeJpeg({8, 8, JCS_GRAYSCALE, false}), &bitmap), GdiplusNotInitialized);
  EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
