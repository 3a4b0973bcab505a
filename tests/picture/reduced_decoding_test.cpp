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
