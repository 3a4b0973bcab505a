// The formats besides JPEG, each from a small file made from one 8 x 6 picture: its pixels,
// its transparency and the orientation it states; damaged files refused with a reason that
// names the format; a file of no format named as such.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "format_decoders.h"
#include "heif_grid.h"
#include "picture_formats.h"
#include "platform_failure.h"
#include "tests/picture/imaging_fixture.h"
#include "tests/picture/jpeg_fixtures.h"

namespace {

const std::string Formats = VENDRASIL_TEST_FORMATS;

// The picture every file holds: 0xFFRRGGBB of pixel (x, y).
uint32_t PatternColour(int x, int y) {
  const auto red = static_cast<uint32_t>(x * 32 + 16);
  const auto green = static_cast<uint32_t>(y * 40 + 20);
  const auto blue = static_cast<uint32_t>((x + y) * 16);
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// The files "with alpha" fade in from the left: column x has alpha 36 x.
uint32_t FadingColour(int x, int y) {
  return (PatternColour(x, y) & 0xFFFFFFu) | static_cast<uint32_t>(x * 36) << 24;
}

// What alpha a file's pixels have: none, the fading one, or GIF's all-or-nothing of it
// (transparent where the fading alpha is below one half).
enum class Alpha { Opaque, Fading, Cut };

uint32_t ExpectedColour(Alpha alpha, int x, int y) {
  switch (alpha) {
    case Alpha::Opaque: return PatternColour(x, y);
    case Alpha::Fading: return FadingColour(x, y);
    case Alpha::Cut: return x * 36 < 128 ? 0u : PatternColour(x, y);
  }
  return 0;
}

struct FormatCase {
  const char* File;
  const char* Format;
  Alpha Transparency;
  // How far a channel may be from the picture: 0 for the lossless formats.
  int Tolerance;
  uint16_t Orientation;
};

constexpr FormatCase FormatCases[] = {
    {"rgb-8x6.png", "PNG", Alpha::Opaque, 0, 1},
    {"rgb16-8x6.png", "PNG", Alpha::Opaque, 0, 1},
    {"palette-8x6.png", "PNG", Alpha::Opaque, 0, 1},
    {"alpha-8x6.png", "PNG", Alpha::Fading, 0, 1},
    {"orientation6-8x6.png", "PNG", Alpha::Opaque, 0, 6},
    // Two frames: the second is one flat colour.
    {"first-frame-8x6.gif", "GIF", Alpha::Opaque, 0, 1},
    {"transparent-8x6.gif", "GIF", Alpha::Cut, 0, 1},
    {"rgb-8x6.bmp", "BMP", Alpha::Opaque, 0, 1},
    {"palette-8x6.bmp", "BMP", Alpha::Opaque, 0, 1},
    {"palette-rle8-8x6.bmp", "BMP", Alpha::Opaque, 0, 1},
    {"alpha-8x6.bmp", "BMP", Alpha::Fading, 0, 1},
    // Two pages: the second is one flat colour.
    {"first-page-8x6.tif", "TIFF", Alpha::Opaque, 0, 1},
    {"orientation6-8x6.tif", "TIFF", Alpha::Opaque, 0, 6},
    {"rgb-8x6.webp", "WebP", Alpha::Opaque, 0, 1},
    {"alpha-8x6.webp", "WebP", Alpha::Fading, 0, 1},
    // An animation of two frames: the second is one flat colour.
    {"first-frame-8x6.webp", "WebP", Alpha::Opaque, 0, 1},
    {"orientation6-8x6.webp", "WebP", Alpha::Opaque, 0, 6},
    // Lossless HEVC and AV1 still pass through YCbCr, which costs a level or two.
    {"rgb-8x6.heic", "HEIC", Alpha::Opaque, 3, 1},
    {"rgb-8x6.avif", "AVIF", Alpha::Opaque, 3, 1},
};

TEST(PictureFormats, EachFileIsRecognisedAndDecodedWithItsAlphaAndOrientation) {
  for (const FormatCase& test : FormatCases) {
    SCOPED_TRACE(test.File);
    const std::vector<uint8_t> bytes = ReadFileBytes(Formats + "/" + test.File);
    ASSERT_FALSE(bytes.empty());
    const PictureFormat* format = RecognisePictureFormat(bytes.data(), bytes.size());
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->Name, test.Format);
    std::unique_ptr<ArgbBitmap> decoded;
    ASSERT_EQ(format->Decode(bytes.data(), bytes.size(), &decoded), Ok);
    ASSERT_EQ(decoded->Width, 8);
    ASSERT_EQ(decoded->Height, 6);
    EXPECT_EQ(decoded->Orientation, test.Orientation);
    int worst = 0;
    for (INT y = 0; y < 6; ++y) {
      for (INT x = 0; x < 8; ++x) {
        const uint32_t expected = ExpectedColour(test.Transparency, x, y);
        const uint32_t got = decoded->Row(y)[x];
        // A fully transparent pixel's colour is of no account.
        if (expected >> 24 == 0 && got >> 24 == 0) continue;
        worst = std::max(worst, ColorDistance(got, expected));
      }
    }
    EXPECT_LE(worst, test.Tolerance);
  }
}

// The same picture converted to Adobe RGB (1998) numbers and tagged with that profile: once
// converted back to sRGB it matches the untagged files within the rounding of the 8-bit Adobe
// numbers, which the darkest corner magnifies (and, for HEIC, the rounding of its YCbCr
// planes on top). Read as plain sRGB numbers the files are up to 109 levels off.
TEST(PictureFormats, AProfileTaggedPictureMatchesItsSrgbTwin) {
  struct ProfileCase {
    const char* File;
    int Tolerance;
  };
  constexpr ProfileCase ProfileCases[] = {
      {"adobe-rgb-8x6.png", 5},  {"adobe-rgb-8x6.jpg", 6},   {"adobe-rgb-8x6.tif", 5},
      {"adobe-rgb-8x6.webp", 5}, {"adobe-rgb-8x6.heic", 12},
  };
  for (const ProfileCase& test : ProfileCases) {
    SCOPED_TRACE(test.File);
    const std::vector<uint8_t> bytes = ReadFileBytes(Formats + "/" + test.File);
    const PictureFormat* format = RecognisePictureFormat(bytes.data(), bytes.size());
    ASSERT_NE(format, nullptr);
    std::unique_ptr<ArgbBitmap> decoded;
    ASSERT_EQ(format->Decode(bytes.data(), bytes.size(), &decoded), Ok);
    int worst = 0;
    for (INT y = 0; y < 6; ++y) {
      for (INT x = 0; x < 8; ++x) {
        worst = std::max(worst, ColorDistance(decoded->Row(y)[x], PatternColour(x, y)));
      }
    }
    EXPECT_LE(worst, test.Tolerance);
  }
}

// A 4-bit run-length BMP written by hand (ImageMagick writes none): 16 grey levels, index i
// grey 17 i; counting rows from the bottom, even rows are a run of the alternating pair
// (row, row + 1), odd rows the stored values 1 to 8.
TEST(PictureFormats, AFourBitRunLengthBmpIsDecoded) {
  const std::vector<uint8_t> bytes = ReadFileBytes(Formats + "/grey-rle4-8x6.bmp");
  std::unique_ptr<ArgbBitmap> decoded;
  ASSERT_EQ(DecodeBmp(bytes.data(), bytes.size(), &decoded), Ok);
  ASSERT_EQ(decoded->Width, 8);
  ASSERT_EQ(decoded->Height, 6);
  for (INT y = 0; y < 6; ++y) {
    const int fromBottom = 5 - y;
    for (INT x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      const int index = fromBottom % 2 == 0 ? fromBottom + x % 2 : x + 1;
      EXPECT_EQ(decoded->Row(y)[x], 0xFF000000u | static_cast<uint32_t>(index * 17) * 0x010101u);
    }
  }
}

// A GIF of a 4 x 4 screen whose one frame, 8 x 8 pixels of red, is whole: it claims more than
// its screen, and is refused before its rows are decoded; the same file with an 8 x 8 screen
// is shown.
TEST(PictureFormats, AGifFrameLargerThanItsScreenIsRefused) {
  std::vector<uint8_t> bytes = {'G',  'I',  'F',  '8',  '9',  'a',  0x04, 0x00, 0x04, 0x00,
                                0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
                                0xFF, 0x00, 0x00, 0x00, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x08, 0x00, 0x08, 0x00, 0x00, 0x02, 0x07, 0x8C, 0x8F, 0xA9,
                                0xCB, 0xED, 0x5D, 0x00, 0x00, 0x3B};
  std::unique_ptr<ArgbBitmap> decoded;
  EXPECT_EQ(DecodeGif(bytes.data(), bytes.size(), &decoded), GenericError);
  EXPECT_EQ(decoded, nullptr);
  bytes[6] = bytes[8] = 8;
  ASSERT_EQ(DecodeGif(bytes.data(), bytes.size(), &decoded), Ok);
  EXPECT_EQ(decoded->Row(7)[7], 0xFFFF0000u);
}

// The grid a HEIF file's primary picture is made of, as the file states it: the 8 x 6 HEIC's
// grid of one 64 x 64 tile is 8 x 6 as its container says; the same file with the grid's
// output sides changed claims 26725 x 26979 pixels; the AVIF is one picture, no grid.
TEST(PictureFormats, TheGridOfAHeifFileIsReadAsItStatesIt) {
  struct GridCase {
    const char* File;
    bool IsGrid;
    GridSize Size;
  };
  constexpr GridCase GridCases[] = {
      {"rgb-8x6.heic", true, {8, 6}},
      {"grid-larger-than-its-container.heic", true, {26725, 26979}},
      {"rgb-8x6.avif", false, {}},
  };
  for (const GridCase& test : GridCases) {
    SCOPED_TRACE(test.File);
    const std::vector<uint8_t> bytes = ReadFileBytes(Formats + "/" + test.File);
    GridSize grid;
    ASSERT_EQ(ReadPrimaryGridSize(bytes.data(), bytes.size(), &grid), test.IsGrid);
    EXPECT_EQ(grid.Width, test.Size.Width);
    EXPECT_EQ(grid.Height, test.Size.Height);
    // Cut anywhere short of its description, the file states no grid; never a read past it.
    for (size_t cut = 0; cut < 104; ++cut) {
      EXPECT_FALSE(ReadPrimaryGridSize(bytes.data(), cut, &grid)) << cut;
    }
  }
}

// libheif makes a grid's canvas at the size the grid states before it decodes a tile: refused
// first, the file takes nothing like the 4.9 GB it claims, and says why in the HEIC's words.
#if !defined(__SANITIZE_ADDRESS__)
TEST(PictureFormats, AGridLargerThanItsContainerIsRefusedBeforeItsCanvasIsMade) {
  const std::vector<uint8_t> bytes =
      ReadFileBytes(Formats + "/grid-larger-than-its-container.heic");
  EXPECT_TRUE(HoldsWithLittleMemory(rlim_t{64} << 20, [&] {
    std::unique_ptr<ArgbBitmap> decoded;
    return DecodeHeif(bytes.data(), bytes.size(), &decoded) == GenericError;
  }));
}
#endif

using PictureFormatRefusals = ImagingTest;

// Every file cut short (to three eighths: into the first page or frame of those with more) is
// refused with a reason that names its format, and leaves no image behind.
TEST_F(PictureFormatRefusals, DamagedFilesAreRefusedWithTheirFormatNamed) {
  for (const FormatCase& test : FormatCases) {
    SCOPED_TRACE(test.File);
    const std::vector<uint8_t> whole = ReadFileBytes(Formats + "/" + test.File);
    ASSERT_GT(whole.size(), 40u);
    std::vector<uint8_t> cut(whole.begin(),
                             whole.begin() + static_cast<ptrdiff_t>(whole.size() * 3 / 8));
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DecodeBytes(cut, &bitmap), GenericError);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(LastPlatformFailure(), std::string("the ") + test.Format +
                                         " data is damaged, cut short or of a kind not supported");
  }
}

TEST_F(PictureFormatRefusals, AFileOfNoFormatIsRefusedWithTheFormatsRead) {
  const char* texts[] = {"hello\n", "BM not a bitmap", "RIFF1234WAVE", "GIF86a"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DecodeBytes(std::vector<uint8_t>(text, text + std::strlen(text)), &bitmap),
              UnknownImageFormat);
    EXPECT_EQ(bitmap, nullptr);
  }
  EXPECT_EQ(PictureFormatsRead(), "JPEG, PNG, GIF, BMP, TIFF, WebP, HEIC, AVIF");
  EXPECT_EQ(LastPlatformFailure(),
            "the picture file is in none of the formats read (JPEG, PNG, GIF, BMP, TIFF, WebP, "
            "HEIC, AVIF)");
}

}  // namespace
