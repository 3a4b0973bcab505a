// A drawing much smaller than its picture decodes the picture reduced as its pixels come (JPEG
// in libjpeg's DCT domain, PNG and TIFF row by row, interlaced PNG by its passes, WebP through
// libwebp's scaling, HEIC tile by tile), never holding it whole: it draws what the whole
// picture drawn scaled draws, holds little memory, and takes pictures far past what a bitmap
// may hold, as phones make them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "platform_failure.h"
#include "tests/picture/imaging_fixture.h"

namespace {

const std::string Formats = VENDRASIL_TEST_FORMATS;
const std::string Photos = VENDRASIL_TEST_PHOTOS;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The picture drawn into a new width x height bitmap, as the program draws its fitted picture;
// with `whole`, its pixels are decoded whole first (a pixel read needs them all).
GpStatus Draw(const std::vector<uint8_t>& file, bool whole, INT width, INT height,
              std::vector<ARGB>* pixels) {
  GpBitmap* picture = nullptr;
  GpStatus status = whole ? DecodeWhole(file, &picture) : DecodeBytes(file, &picture);
  if (status != Ok) return status;
  GpBitmap* drawn = nullptr;
  GpGraphics* graphics = nullptr;
  status = GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &drawn);
  if (status == Ok) status = GdipGetImageGraphicsContext(drawn, &graphics);
  if (status == Ok) {
    status = GdipDrawImageRect(graphics, picture, 0, 0, static_cast<REAL>(width),
                               static_cast<REAL>(height));
  }
  GdipDeleteGraphics(graphics);
  for (INT y = 0; y < height && status == Ok; ++y) {
    for (INT x = 0; x < width; ++x) {
      ARGB colour = 0;
      GdipBitmapGetPixel(drawn, x, y, &colour);
      pixels->push_back(colour);
    }
  }
  GdipDisposeImage(drawn);
  GdipDisposeImage(picture);
  return status;
}

struct ReducedCase {
  const char* File;
  INT Width;
  INT Height;
  // How far a channel may be from the whole picture's drawing.
  int Tolerance;
};

const ReducedCase ReducedCases[] = {
    // The photos made at build time: 600 x 400 drawn at an eighth; the HEIC file a grid of two
    // 512 x 512 tiles cut to the picture.
    {"photo-600x400.png", 75, 50, 1},
    {"photo-600x400.i.png", 75, 50, 1},
    {"photo-600x400.tif", 75, 50, 1},
    {"photo-600x400.heic", 75, 50, 1},
    // libwebp's rescaler rounds in its own fixed point; libjpeg reduces in the DCT domain.
    {"photo-600x400.webp", 75, 50, 2},
    {"photo-600x400.jpg", 75, 50, 4},
    // Not a whole number of source pixels per drawn one.
    {"photo-600x400.png", 77, 31, 1},
    // A grid of 2 x 2 tiles of 64, cut on both sides; an interlaced picture whose last passes
    // have few columns.
    {"photo-100x70.heic", 12, 8, 1},
    {"photo-100x70.i.png", 12, 8, 1},
    // The 8 x 6 files at 3 x 2: alpha, colour profiles (a HEIC grid of one tile with its
    // profile), and a palette.
    {"alpha-8x6.png", 3, 2, 1},
    {"palette-8x6.png", 3, 2, 1},
    {"adobe-rgb-8x6.png", 3, 2, 1},
    {"adobe-rgb-8x6.tif", 3, 2, 1},
    {"adobe-rgb-8x6.heic", 3, 2, 1},
    {"rgb-8x6.heic", 3, 2, 1},
    // libwebp's scaling, and the profile applied after it: on these coarse steps of 32 levels a
    // pixel, a few levels more.
    {"alpha-8x6.webp", 3, 2, 6},
    {"adobe-rgb-8x6.webp", 3, 2, 8},
};

using ReducedDecoding = ImagingTest;

TEST_F(ReducedDecoding, DrawsWhatTheWholePictureDrawn) {
  for (const ReducedCase& c : ReducedCases) {
    SCOPED_TRACE(c.File);
    const std::string folder = std::string(c.File).find("photo-") == 0 ? Photos : Formats;
    const std::vector<uint8_t> file = ReadFile(folder + "/" + c.File);
    ASSERT_FALSE(file.empty());
    std::vector<ARGB> reduced;
    std::vector<ARGB> whole;
    ASSERT_EQ(Draw(file, false, c.Width, c.Height, &reduced), Ok);
    ASSERT_EQ(Draw(file, true, c.Width, c.Height, &whole), Ok);
    int worst = 0;
    for (size_t i = 0; i < whole.size(); ++i)
      worst = std::max(worst, ColorDistance(reduced[i], whole[i]));
    EXPECT_LE(worst, c.Tolerance);
  }
}

void Put32(uint32_t value, std::vector<uint8_t>* file) {
  for (int shift = 24; shift >= 0; shift -= 8)
    file->push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk of a PNG file: its length, type, data and checksum.
void PutChunk(const char* type, const std::vector<uint8_t>& data, std::vector<uint8_t>* file) {
  Put32(static_cast<uint32_t>(data.size()), file);
  const size_t start = file->size();
  file->insert(file->end(), type, type + 4);
  file->insert(file->end(), data.begin(), data.end());
  Put32(static_cast<uint32_t>(
            crc32(0, file->data() + start, static_cast<uInt>(file->size() - start))),
        file);
}

// A phone's grid is read tile by tile: each tile's data and its properties, the coding's
// configuration among them essential. A file cut short anywhere in its boxes is not.
TEST(TiledGrid, IsReadWithEveryTile) {
  const std::vector<uint8_t> file = ReadFile(Photos + "/photo-100x70.heic");
  GridLayout grid;
  ASSERT_TRUE(ReadTiledGrid(file.data(), file.size(), &grid));
  EXPECT_EQ(grid.Rows, 2u);
  EXPECT_EQ(grid.Columns, 2u);
  EXPECT_EQ(grid.Width, 100u);
  EXPECT_EQ(grid.Height, 70u);
  ASSERT_EQ(grid.Tiles.size(), 4u);
  for (const GridTile& tile : grid.Tiles) {
    EXPECT_GT(tile.Data.Length, 0u);
    EXPECT_LE(tile.Data.Offset + tile.Data.Length, file.size());
    ASSERT_FALSE(tile.Properties.empty());
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(file.data() + tile.Properties[0].Offset + 4), 4),
        "hvcC");
    EXPECT_TRUE(tile.Essential[0]);
  }
  // The meta box ends before the tiles' data; cut inside it, no grid is read.
  const size_t metaEnd = static_cast<size_t>(grid.Tiles[0].Data.Offset) - 8;
  for (size_t cut = 0; cut < metaEnd; cut += 7) {
    EXPECT_FALSE(ReadTiledGrid(file.data(), cut, &grid)) << cut;
  }
}

// A PNG file's header alone, of the size given: the signature, IHDR, and the start of a
// picture data that the header's reading stops at.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(width, &header);
  Put32(height, &header);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk("IHDR", header, &file);
  PutChunk("IDAT", {}, &file);
  PutChunk("IEND", {}, &file);
  return file;
}

// A picture far larger than a bitmap may hold is taken from its header, as its reduced
// drawing needs no bitmap of its size; its whole pixels still may not be had. Past what a
// reduced picture may have, the header is refused and says so.
TEST_F(ReducedDecoding, TakesPicturesAsLargeAsPhonesMake) {
  GpBitmap* picture = nullptr;
  // 108 megapixels.
  ASSERT_EQ(DecodeBytes(PngHeader(12000, 9000), &picture), Ok);
  REAL width = 0;
  REAL height = 0;
  EXPECT_EQ(GdipGetImageDimension(picture, &width, &height), Ok);
  EXPECT_EQ(width, 12000.0f);
  EXPECT_EQ(height, 9000.0f);
  ARGB colour = 0;
  EXPECT_EQ(GdipBitmapGetPixel(picture, 0, 0, &colour), OutOfMemory);
  EXPECT_NE(LastPlatformFailure().find("at most 67108864 pixels"), std::string::npos)
      << LastPlatformFailure();
  GdipDisposeImage(picture);

  picture = nullptr;
  EXPECT_EQ(DecodeBytes(PngHeader(20000, 20000), &picture), OutOfMemory);
  EXPECT_EQ(picture, nullptr);
  EXPECT_NE(LastPlatformFailure().find("at most 268435456 pixels"), std::string::npos)
      << LastPlatformFailure();
}

// A TIFF that libFuzzer made: its one strip holds its whole picture, some 206 megapixels.
std::vector<uint8_t> OneStripTiff() {
  return {
      0x49, 0x49, 0x2A, 0x00, 0xAE, 0x00, 0x00, 0x00, 0x80, 0x06, 0x03, 0x60, 0x61, 0x70, 0x6C,
      0x2E, 0x47, 0x0D, 0x89, 0x4C, 0x01, 0xB1, 0x99, 0xEC, 0x36, 0x41, 0x4B, 0x06, 0xCA, 0x0B,
      0x20, 0xD9, 0x79, 0x9C, 0x1B, 0x36, 0x8A, 0x07, 0x92, 0xA1, 0xB8, 0xF8, 0x4E, 0x4C, 0x1F,
      0x0D, 0x0C, 0x83, 0xE2, 0x11, 0xF8, 0x7C, 0x50, 0x4C, 0x8F, 0x8B, 0xEB, 0x41, 0xF1, 0xB9,
      0xA0, 0x3E, 0x3E, 0x8E, 0xCC, 0x82, 0xA2, 0x31, 0x90, 0x6C, 0x57, 0x32, 0x11, 0x0D, 0x86,
      0x42, 0x92, 0x10, 0xC8, 0x60, 0x4F, 0x19, 0x0D, 0xEB, 0x83, 0x21, 0xF9, 0xA6, 0x64, 0x46,
      0x94, 0x11, 0x63, 0xA2, 0xC2, 0x2C, 0x8E, 0x66, 0x45, 0x95, 0x0F, 0x08, 0xB3, 0x12, 0x39,
      0x16, 0x71, 0x52, 0xA2, 0xD0, 0x0B, 0xE4, 0x5A, 0x3D, 0xB2, 0x8B, 0x4F, 0x19, 0x96, 0x64,
      0xB3, 0x62, 0xCC, 0xB0, 0x77, 0x59, 0x99, 0x50, 0xEB, 0x33, 0x9A, 0x69, 0x66, 0x82, 0x58,
      0x2C, 0xD2, 0x0C, 0x75, 0x9A, 0x7D, 0xC0, 0xB3, 0x57, 0x9F, 0x5B, 0x65, 0xC4, 0x0B, 0x6C,
      0xD2, 0x8B, 0x6D, 0x9D, 0x93, 0x0D, 0xB4, 0x22, 0xA5, 0x76, 0x31, 0x5E, 0x36, 0xD4, 0x4D,
      0x26, 0xDA, 0xC5, 0xD4, 0xDB, 0x60, 0x40, 0x40, 0x00, 0x0B, 0x00, 0x00, 0x01, 0x03, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
      0x00, 0x06, 0x31, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x38, 0x01,
      0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06,
      0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x11, 0x01, 0x04, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x15, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
      0x00, 0x03, 0x00, 0x00, 0x00, 0xED, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00,
      0x00, 0x00, 0x17, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0xA5, 0x00, 0x00, 0x00, 0x00,
      0x01, 0x01, 0x03, 0x1C, 0x00, 0x00, 0x00, 0x01, 0x11, 0x01, 0x00, 0x73, 0x87, 0x07, 0x00,
      0x54, 0x02, 0x00, 0x00, 0x3E, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08,
      0x00, 0x08, 0x00, 0x49, 0x49, 0x2A, 0x00, 0xAE, 0x80, 0x00, 0x00, 0x00, 0x06, 0x03, 0x60,
      0x61, 0x70, 0x6C, 0x2E, 0x47, 0x0D, 0x00, 0x06, 0x00, 0x15, 0x00, 0x38, 0x61, 0x63, 0x73,
      0x9A, 0x7D, 0xC0, 0xB3, 0x57, 0x9F,
  };
}

// A TIFF stored as one strip is read a whole strip at a time: where that strip is more than a
// picture decoded whole may hold, it is refused as one would be, before any band is made.
TEST_F(ReducedDecoding, AStripLargerThanABitmapMayHoldIsRefused) {
  GpBitmap* picture = nullptr;
  ASSERT_EQ(DecodeBytes(OneStripTiff(), &picture), Ok);
  std::vector<ARGB> pixels;
  GpBitmap* drawn = nullptr;
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(100, 100, 0, PixelFormat32bppARGB, nullptr, &drawn), Ok);
  ASSERT_EQ(GdipGetImageGraphicsContext(drawn, &graphics), Ok);
  EXPECT_EQ(GdipDrawImageRect(graphics, picture, 0, 0, 100, 100), OutOfMemory)
      << LastPlatformFailure();
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(drawn);
  GdipDisposeImage(picture);
}

#if !defined(__SANITIZE_ADDRESS__)
// A 12-megapixel picture (48 MB of pixels) drawn at an eighth holds a few megabytes besides
// its file's copy in the stream's block, not the picture, in each format decoded reduced.
TEST_F(ReducedDecoding, NeverHoldsThePictureWhole) {
  for (const char* name : {"photo-4000x3000.png", "photo-4000x3000.i.png", "photo-4000x3000.tif",
                           "photo-4000x3000.webp", "photo-4000x3000.heic"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = ReadFile(Photos + "/" + name);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(HoldsWithLittleMemory(file.size() + (rlim_t{16} << 20), [&] {
      std::vector<ARGB> pixels;
      return Draw(file, false, 500, 375, &pixels) == Ok;
    }));
  }
}
#endif

}  // namespace
