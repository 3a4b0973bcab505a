// The imaging stand-in's newer calls: the EXIF orientation a JPEG file states, turning a bitmap
// upright, locking its pixels, and decoding a large file reduced for a much smaller drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jpeg_decoding.h"
#include "picture/jpeg_orientation.h"
#include "picture/picture_decoder.h"
#include "picture/upright_picture.h"
#include "tests/picture/imaging_fixture.h"
#include "tests/picture/jpeg_fixtures.h"

namespace {

// The file with an APP1 segment right after its start marker that holds one EXIF directory
// entry: the orientation, a SHORT, in the byte order asked for.
std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation,
                                     bool bigEndian = false) {
  // A SHORT fills the first two of its entry's four value bytes in either byte order, so only the
  // order of lo and hi differs there. Both structures are 26 bytes: an 8-byte header pointing to
  // offset 8, a count of one entry, the 12-byte entry, and a zero offset that ends the chain of
  // directories.
  const auto hi = static_cast<uint8_t>(orientation >> 8);
  const auto lo = static_cast<uint8_t>(orientation);
  const std::vector<uint8_t> little = {'I', 'I', 42, 0, 8, 0,  0,  0, 1, 0, 0x12, 0x01, 3,
                                       0,   1,   0,  0, 0, lo, hi, 0, 0, 0, 0,    0,    0};
  const std::vector<uint8_t> big = {'M', 'M', 0, 42, 0, 0,  0,  8, 0, 1, 0x01, 0x12, 0,
                                    3,   0,   0, 0,  1, hi, lo, 0, 0, 0, 0,    0,    0};
  const std::vector<uint8_t>& tiff = bigEndian ? big : little;
  // A segment's length counts its own two bytes but not the marker: 2 + 6 for the "Exif" name with
  // its two zeros + 26 = 34. JPEG writes it high byte first, whichever order the TIFF structure
  // has.
  const size_t length = 2 + 6 + tiff.size();
  std::vector<uint8_t> file;
  file.reserve(4 + length + jpeg.size());
  for (uint8_t byte : {0xFF, 0xD8, 0xFF, 0xE1}) file.push_back(byte);
  file.push_back(static_cast<uint8_t>(length >> 8));
  file.push_back(static_cast<uint8_t>(length));
  for (uint8_t byte : {'E', 'x', 'i', 'f', '\0', '\0'}) file.push_back(byte);
  for (uint8_t byte : tiff) file.push_back(byte);
  // The start marker already stands before the new segment, so the copy leaves out the two bytes
  // of the file's own.
  for (size_t i = 2; i < jpeg.size(); ++i) file.push_back(jpeg[i]);
  return file;
}

using PictureOrientation = ImagingTest;

// Each file is read twice: from its bytes by ReadJpegOrientation and from the decoded picture by
// ReadPictureOrientation. They differ where no value from 1 to 8 is stated: the first gives 0,
// which tells this apart from a stated 1, the second gives 1.
TEST_F(PictureOrientation, IsWhatTheFileStates) {
  const std::vector<uint8_t> jpeg = MakeJpeg({16, 8, JCS_YCbCr, false});
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    uint16_t Orientation;
    uint16_t ReadByTheProgram;  // ReadJpegOrientation, for a service that reports none
  } cases[] = {
      {"no EXIF", jpeg, 1, 0},
      {"stated 1", WithOrientation(jpeg, 1), 1, 1},
      {"stated 3", WithOrientation(jpeg, 3), 3, 3},
      {"stated 6", WithOrientation(jpeg, 6), 6, 6},
      {"stated 8, big-endian", WithOrientation(jpeg, 8, true), 8, 8},
      {"no orientation value: 9", WithOrientation(jpeg, 9), 1, 0},
      {"no orientation value: 0", WithOrientation(jpeg, 0), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadJpegOrientation(c.File.data(), c.File.size()), c.ReadByTheProgram);
    GpBitmap* picture = DecodePictureText(HexText(c.File));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(ReadPictureOrientation(picture), c.Orientation);
    // A picture of orientation 1 has no such property even when its file states the 1, so "stated
    // 1" expects PropertyNotFound just as "no EXIF" does.
    UINT size = 0;
    EXPECT_EQ(GdipGetPropertyItemSize(picture, PropertyTagOrientation, &size),
              c.Orientation == 1 ? PropertyNotFound : Ok);
    GdipDisposeImage(picture);
  }
}

// The program's own reader takes nothing on trust: every length and offset stays inside the
// segment it was read from, and what does not hold together states no orientation.
TEST_F(PictureOrientation, TheProgramsOwnReadingRefusesWhatDoesNotHoldTogether) {
  const std::vector<uint8_t> stated = WithOrientation(MakeJpeg({16, 8, JCS_YCbCr, false}), 6);
  // Byte 5 is the low byte of the APP1 segment's length; the TIFF structure starts at 12, its
  // one entry at 22 (the type at 24, the count at 26).
  auto changed = [&](size_t at, uint8_t value) {
    // A fresh copy for each case, so that one byte alone differs from the file that is read as 6.
    std::vector<uint8_t> file = stated;
    file[at] = value;
    return file;
  };
  // The intact segment's length, 34, counts from byte 4, so it ends at 38. A low byte of 20 ends
  // it at 24, right after the entry's tag; a high byte of 0xFF claims 0xFF22 = 65314 bytes. A
  // directory at 200 lies past the 26 bytes of the TIFF structure, and a file cut at 30 stops just
  // before the value.
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
  } cases[] = {
      {"no JPEG start", changed(1, 0xD9)},
      {"a segment longer than the file", changed(4, 0xFF)},
      {"a segment that ends inside the directory", changed(5, 20)},
      {"no TIFF byte order", changed(12, 'X')},
      {"the directory past the segment", changed(16, 200)},
      {"the entry not a SHORT", changed(24, 4)},
      {"no value in the entry", changed(26, 0)},
      {"cut inside the segment", {stated.begin(), stated.begin() + 30}},
      {"only the start marker", {0xFF, 0xD8}},
  };
  // The unchanged file must give 6 first: otherwise the zeros expected below could come from a
  // reader that finds nothing in any file.
  ASSERT_EQ(ReadJpegOrientation(stated.data(), stated.size()), 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadJpegOrientation(c.File.data(), c.File.size()), 0);
  }
}

// The caller asks for the size, then passes a buffer of that size, which takes the item and, right
// behind it, the two bytes of its value.
TEST_F(PictureOrientation, ThePropertyFillsTheCallersBufferAsGdiplusDoes) {
  GpBitmap* picture =
      DecodePictureText(HexText(WithOrientation(MakeJpeg({16, 8, JCS_YCbCr, false}), 6)));
  ASSERT_NE(picture, nullptr);
  UINT size = 0;
  ASSERT_EQ(GdipGetPropertyItemSize(picture, PropertyTagOrientation, &size), Ok);
  EXPECT_EQ(size, sizeof(PropertyItem) + 2);
  // Two items are room enough for one item and its two bytes, and keep the buffer aligned for a
  // PropertyItem.
  std::vector<PropertyItem> buffer(2);
  PropertyItem* item = buffer.data();
  EXPECT_EQ(GdipGetPropertyItem(picture, PropertyTagOrientation, size - 1, item), InvalidParameter);
  ASSERT_EQ(GdipGetPropertyItem(picture, PropertyTagOrientation, size, item), Ok);
  EXPECT_EQ(item->id, PropertyTagOrientation);
  EXPECT_EQ(item->type, PropertyTagTypeShort);
  EXPECT_EQ(item->length, 2u);
  // The value pointer leads into the caller's own buffer, so there is no second block to free, and
  // the value lasts only as long as the buffer.
  EXPECT_EQ(item->value, reinterpret_cast<unsigned char*>(item) + sizeof(PropertyItem));
  uint16_t value = 0;
  std::memcpy(&value, item->value, 2);
  EXPECT_EQ(value, 6);
  // Any other property, and a bitmap that was never a file, have none.
  EXPECT_EQ(GdipGetPropertyItemSize(picture, 0x010F, &size), PropertyNotFound);
  GpBitmap* drawn = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &drawn), Ok);
  EXPECT_EQ(GdipGetPropertyItemSize(drawn, PropertyTagOrientation, &size), PropertyNotFound);
  GdipDisposeImage(drawn);
  GdipDisposeImage(picture);
}

// Where a viewer shows stored pixel (x, y) of a width x height file, by the EXIF definition of
// each orientation (where the stored first row and first column go).
void ShownAt(int orientation, int width, int height, int x, int y, int* shownX, int* shownY) {
  // Row 0 repeats row 1 so that the orientation indexes the table directly; it must be from 0 to
  // 8. Width and height are the stored ones: for orientation 6 and a file stored 2 x 3, stored (0,
  // 0) is shown at (3 - 1 - 0, 0) = (2, 0), the top right corner of the 3 x 2 picture.
  const int cases[9][2] = {{x, y},
                           {x, y},
                           {width - 1 - x, y},
                           {width - 1 - x, height - 1 - y},
                           {x, height - 1 - y},
                           {y, x},
                           {height - 1 - y, x},
                           {height - 1 - y, width - 1 - x},
                           {y, width - 1 - x}};
  *shownX = cases[orientation][0];
  *shownY = cases[orientation][1];
}

// A 3 x 2 picture stored as each orientation asks, then turned upright, is the picture again.
TEST_F(PictureOrientation, EveryOrientationTurnsUpright) {
  // Unequal sides make a turn that fails to swap them show in the dimensions.
  constexpr int TestWidth = 3, TestHeight = 2;
  // Each pixel has a colour of its own, such as 0xFF000012 for (2, 1), so a pixel that lands in
  // the wrong place is noticed.
  auto upright = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y * 16 + x); };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(::testing::Message() << "orientation " << orientation);
    const bool sideways = TurnsSideways(static_cast<uint16_t>(orientation));
    EXPECT_EQ(sideways, orientation >= 5);
    const int storedWidth = sideways ? TestHeight : TestWidth;
    const int storedHeight = sideways ? TestWidth : TestHeight;
    // In GDI+ a bitmap made over the caller's pixels goes on using them, so this vector must
    // outlive the bitmap, which is disposed of at the end of each pass.
    std::vector<uint32_t> stored(static_cast<size_t>(storedWidth * storedHeight));
    for (int y = 0; y < storedHeight; ++y) {
      for (int x = 0; x < storedWidth; ++x) {
        int shownX = 0, shownY = 0;
        // The file is built backwards: each stored pixel takes the colour of the place where a
        // viewer would show it.
        ShownAt(orientation, storedWidth, storedHeight, x, y, &shownX, &shownY);
        stored[static_cast<size_t>(y * storedWidth + x)] = upright(shownX, shownY);
      }
    }
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(storedWidth, storedHeight, storedWidth * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(stored.data()), &bitmap),
        Ok);
    ASSERT_EQ(GdipImageRotateFlip(bitmap, UprightTurn(static_cast<uint16_t>(orientation))), Ok);
    REAL width = 0, height = 0;
    ASSERT_EQ(GdipGetImageDimension(bitmap, &width, &height), Ok);
    ASSERT_EQ(width, TestWidth);
    ASSERT_EQ(height, TestHeight);
    for (int y = 0; y < TestHeight; ++y) {
      for (int x = 0; x < TestWidth; ++x) {
        ARGB color = 0;
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, x, y, &color), Ok);
        EXPECT_EQ(color, upright(x, y)) << "pixel " << x << ", " << y;
      }
    }
    GdipDisposeImage(bitmap);
  }
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  // The rotate and flip types run from 0 to 7, so 8 is the first value that names no turn.
  EXPECT_EQ(GdipImageRotateFlip(bitmap, static_cast<RotateFlipType>(8)), InvalidParameter);
  GdipDisposeImage(bitmap);
}

using LockedPixels = ImagingTest;

TEST_F(LockedPixels, AreTheBitmapsOwnInPlaceOneLockAtATime) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(5, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  BitmapData whole{};
  // A null rectangle locks the whole bitmap.
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &whole),
            Ok);
  EXPECT_EQ(whole.Width, 5u);
  EXPECT_EQ(whole.Height, 4u);
  // Five pixels of 4 bytes need 20, but a row may be padded, so the rows below are stepped by
  // Stride and not by the width.
  EXPECT_GE(whole.Stride, 20);
  for (int y = 0; y < 4; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(whole.Scan0) + y * whole.Stride);
    for (int x = 0; x < 5; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(10 * y + x);
  }
  BitmapData again{};
  // While the lock is held, a second lock and a turn are both refused, and neither may end it: the
  // first unlock below still succeeds, the second finds nothing locked.
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &again),
            WrongState);
  EXPECT_EQ(GdipImageRotateFlip(bitmap, Rotate90FlipNone), WrongState);
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &whole), Ok);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &whole), WrongState);
  ARGB color = 0;
  // What was written through the locked pointer is now the bitmap's: (4, 3) holds 10 * 3 + 4 = 34.
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 4, 3, &color), Ok);
  EXPECT_EQ(color, 0xFF000000u | 34u);

  // The bitmap is 5 x 4: the part takes columns 1 to 3 and rows 2 to 3, up to the bottom edge,
  // while 3 + 3 = 6 passes the right one.
  const struct {
    const char* Name;
    GpRect Rect;
    UINT Flags;
    PixelFormat Format;
    GpStatus Status;
  } cases[] = {
      {"a part", {1, 2, 3, 2}, ImageLockModeRead, PixelFormat32bppARGB, Ok},
      {"past the right edge",
       {3, 0, 3, 1},
       ImageLockModeRead,
       PixelFormat32bppARGB,
       InvalidParameter},
      {"empty", {0, 0, 0, 1}, ImageLockModeRead, PixelFormat32bppARGB, InvalidParameter},
      {"before the top", {0, -1, 1, 1}, ImageLockModeRead, PixelFormat32bppARGB, InvalidParameter},
      {"neither read nor write", {0, 0, 1, 1}, 0, PixelFormat32bppARGB, InvalidParameter},
      {"another format", {0, 0, 1, 1}, ImageLockModeRead, 0x21808, NotImplemented},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    BitmapData part{};
    EXPECT_EQ(GdipBitmapLockBits(bitmap, &c.Rect, c.Flags, c.Format, &part), c.Status);
    // A refused lock leaves nothing to read or unlock. A granted one must be released, or the next
    // case would meet WrongState.
    if (c.Status != Ok) continue;
    // Scan0 points to the rectangle's own first pixel, (1, 2), which was filled with 10 * 2 + 1 =
    // 21.
    EXPECT_EQ(*static_cast<const uint32_t*>(part.Scan0), 0xFF000000u | 21u);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &part), Ok);
  }
  GdipDisposeImage(bitmap);
}

TEST(JpegReduction, IsTheLargestThatCoversADrawingSmallerThanTheHalf) {
  // Reduction divides both sides, and 1 means the whole picture. Both reduced sides must cover the
  // drawing: 6000 x 4000 by 4 is 1500 x 1000, enough for 1096 x 730, while by 8 it is 750 x 500,
  // too small.
  const struct {
    const char* Name;
    INT Width, Height;
    double DrawnWidth, DrawnHeight;
    int Reduction;
  } cases[] = {
      // The half-size copy itself is made from the whole picture, exactly.
      {"the exact half", 528, 528, 264, 264, 1},
      {"the half of odd sides", 527, 301, 263, 150, 1},
      {"larger than the half", 528, 528, 400, 400, 1},
      {"larger than the picture", 100, 100, 300, 300, 1},
      // 4032 / 2 = 2016 covers 1096, 4032 / 4 = 1008 does not.
      {"a phone photo fitted to full HD", 4032, 3024, 1096, 822, 2},
      {"24 MP fitted to full HD", 6000, 4000, 1096, 730, 4},
      {"a thumbnail", 6000, 4000, 100, 66, 8},
      // Sides round up: 4001 / 8 = 500.125 gives 501.
      {"a side that rounds up", 4001, 4001, 501, 501, 8},
      {"one pixel too many for an eighth", 4000, 4000, 501, 501, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(JpegReductionFor(c.Width, c.Height, c.DrawnWidth, c.DrawnHeight), c.Reduction);
  }
}

using ReducedDecoding = ImagingTest;

// A drawing an eighth of the picture's size decodes it reduced, and still gives the area
// average of the picture within a few levels.
TEST_F(ReducedDecoding, DrawsWhatTheWholeDecodingDraws) {
  // 512 x 384 drawn at 64 x 48 is an eighth on both sides, so each drawn pixel stands for a block
  // of 8 x 8.
  const JpegFixture fixture{512, 384, JCS_YCbCr, false};
  GpBitmap* picture = DecodePictureText(HexText(MakeJpeg(fixture)));
  ASSERT_NE(picture, nullptr);
  GpBitmap* small = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(64, 48, 0, PixelFormat32bppARGB, nullptr, &small), Ok);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(small, &graphics), Ok);
  ASSERT_EQ(GdipDrawImageRect(graphics, picture, 0, 0, 64, 48), Ok);
  GdipDeleteGraphics(graphics);
  int worst = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      ARGB color = 0;
      ASSERT_EQ(GdipBitmapGetPixel(small, x, y, &color), Ok);
      // The fixture's gradients are smooth: the area's average is its middle's colour.
      worst = std::max(worst, ColorDistance(color, FixtureColor(fixture, 8 * x + 4, 8 * y + 4)));
    }
  }
  // The point compared, 8x + 4, is half a pixel past the middle of columns 8x to 8x + 7, and JPEG
  // itself is lossy, so an exact match cannot be expected.
  EXPECT_LE(worst, 8);
  GdipDisposeImage(small);
  GdipDisposeImage(picture);
}

}  // namespace
