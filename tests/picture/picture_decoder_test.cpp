// The picture text turned back into bytes: what lands in the block behind the stream, and
// the image decoded from it.
#include "picture/picture_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "picture/picture_text.h"
#include "platform/imaging/global_blocks.h"
#include "tests/picture/imaging_fixture.h"
#include "tests/picture/jpeg_fixtures.h"

namespace {

// The blocks allocated since `before` was taken.
std::vector<HGLOBAL> NewBlocks(const std::vector<HGLOBAL>& before) {
  std::vector<HGLOBAL> added;
  for (HGLOBAL block : LiveGlobalBlocks()) {
    // Blocks are told apart by handle alone; one freed since `before` is simply not reported.
    if (std::find(before.begin(), before.end(), block) == before.end()) added.push_back(block);
  }
  return added;
}

// Copies under the lock, so the result stays valid after the block is freed. An empty block gives
// an empty vector.
std::vector<uint8_t> BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

struct HexCase {
  const char* Name;
  // A std::string rather than a char pointer, so that the case with a NUL inside keeps its full
  // length of 3.
  std::string Text;
  std::vector<uint8_t> Bytes;
};

// Characters are paired by position, and a bad one still fills its place: in " 8-1" the pairs are
// space with 8 and minus with 1, giving 08 and 01, while "G1zZ" gives 01 and 00.
const HexCase HexCases[] = {
    // Either case spells the same byte.
    {"upper case", "FFD8A09C", {0xFF, 0xD8, 0xA0, 0x9C}},
    {"lower case", "ffd8a09c", {0xFF, 0xD8, 0xA0, 0x9C}},
    {"mixed case", "fFD8a09C", {0xFF, 0xD8, 0xA0, 0x9C}},
    {"every digit",
     "0123456789abcdefABCDEF",
     {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}},
    // An odd length ends in a lone digit, read as a one-digit number.
    {"odd length", "FFD", {0xFF, 0x0D}},
    {"one digit", "7", {0x07}},
    {"empty", "", {}},
    // A character that is no digit counts as 0 and reads nothing outside the text.
    {"letters past F", "G1zZ", {0x01, 0x00}},
    {"space and sign", " 8-1", {0x08, 0x01}},
    {"NUL inside",
     std::string("1\0"
                 "2",
                 3),
     {0x10, 0x02}},
    {"high-bit characters",
     "\xFF\x80"
     "A\xC3",
     {0x00, 0xA0}},
};

using PictureDecoder = ImagingTest;

TEST_F(PictureDecoder, SpellsEachPairIntoTheBlockBehindTheStream) {
  for (const HexCase& test : HexCases) {
    SCOPED_TRACE(test.Name);
    // Taken afresh for each case, because every case leaves its block allocated and the next must
    // not count it.
    const std::vector<HGLOBAL> before = LiveGlobalBlocks();
    // None of these is a picture.
    EXPECT_EQ(DecodePictureText(test.Text), nullptr);
    const std::vector<HGLOBAL> added = NewBlocks(before);
    ASSERT_EQ(added.size(), 1u) << "the block stays allocated after the stream is released";
    // Rounded up for a lone last digit: 3 characters need (3 + 1) / 2 = 2 bytes, and none need 0.
    EXPECT_EQ(GlobalSize(added[0]), (test.Text.size() + 1) / 2);
    EXPECT_EQ(BlockBytes(added[0]), test.Bytes);
  }
}

TEST_F(PictureDecoder, DecodesTheEmbeddedPictureAndKeepsItsBlock) {
  // The picture file on disk is the reference: the block decoded from the built-in text must match
  // it byte for byte.
  const std::vector<uint8_t> file = ReadFileBytes(VENDRASIL_TEST_PICTURE);
  const std::vector<HGLOBAL> before = LiveGlobalBlocks();
  GpBitmap* decoded = DecodePictureText(BuildPictureText());
  ASSERT_NE(decoded, nullptr);

  REAL width = 0, height = 0;
  EXPECT_EQ(GdipGetImageDimension(decoded, &width, &height), Ok);
  EXPECT_EQ(width, 528.0f);
  EXPECT_EQ(height, 528.0f);
  // While the image is in use, the block still holds the whole file, FF D8 to FF D9.
  const std::vector<HGLOBAL> added = NewBlocks(before);
  // An assertion rather than an expectation, since added[0] is read next.
  ASSERT_EQ(added.size(), 1u);
  const std::vector<uint8_t> inBlock = BlockBytes(added[0]);
  EXPECT_EQ(inBlock, file);
  // Guards the indexing below, which reaches two bytes back from the end.
  ASSERT_GE(inBlock.size(), 4u);
  EXPECT_EQ(inBlock.front(), 0xFF);
  EXPECT_EQ(inBlock[1], 0xD8);
  EXPECT_EQ(inBlock[inBlock.size() - 2], 0xFF);
  EXPECT_EQ(inBlock.back(), 0xD9);
  EXPECT_EQ(GdipDisposeImage(decoded), Ok);
}

TEST_F(PictureDecoder, FileBytesTakeTheSameBlockAndStream) {
  const std::vector<uint8_t> file = ReadFileBytes(VENDRASIL_TEST_PICTURE);
  const std::vector<HGLOBAL> before = LiveGlobalBlocks();
  // Starts as an error, so the Ok expected below must have been written by the decoder.
  GpStatus status = GenericError;
  GpBitmap* decoded = DecodePictureBytes(file.data(), file.size(), &status);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(status, Ok);
  REAL width = 0, height = 0;
  EXPECT_EQ(GdipGetImageDimension(decoded, &width, &height), Ok);
  EXPECT_EQ(width, 528.0f);
  EXPECT_EQ(height, 528.0f);
  // Exactly one new block, holding the same bytes as the file, shows that this entry point leaves
  // the same state behind as the text one.
  const std::vector<HGLOBAL> added = NewBlocks(before);
  ASSERT_EQ(added.size(), 1u) << "the block stays allocated while the image is in use";
  EXPECT_EQ(BlockBytes(added[0]), file);
  EXPECT_EQ(GdipDisposeImage(decoded), Ok);
}

TEST_F(PictureDecoder, LowerCaseTextDecodesToTheSamePixels) {
  const JpegFixture fixture{24, 16, JCS_YCbCr, false};
  const std::string upper = HexText(MakeJpeg(fixture));
  std::string lower = upper;
  // HexText writes only digits and the letters A to F, so tolower never receives a negative char
  // here.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });

  GpBitmap* fromUpper = DecodePictureText(upper);
  GpBitmap* fromLower = DecodePictureText(lower);
  ASSERT_NE(fromUpper, nullptr);
  ASSERT_NE(fromLower, nullptr);
  for (INT y = 0; y < fixture.Height; ++y) {
    for (INT x = 0; x < fixture.Width; ++x) {
      // The two start out different, so if both pixel reads failed and left them untouched, the
      // comparison would fail instead of passing unnoticed.
      ARGB a = 0, b = 1;
      GdipBitmapGetPixel(fromUpper, x, y, &a);
      GdipBitmapGetPixel(fromLower, x, y, &b);
      ASSERT_EQ(a, b) << "pixel " << x << ", " << y;
    }
  }
  GdipDisposeImage(fromUpper);
  GdipDisposeImage(fromLower);
}

// A plain TEST, so the ImagingTest fixture is not set up. The text spells a complete 8 x 8
// greyscale JPEG, so the null result is not owed to bad bytes.
TEST(PictureDecoderWithoutService, GivesNoImage) {
  EXPECT_EQ(DecodePictureText(HexText(MakeJpeg({8, 8, JCS_GRAYSCALE, false}))), nullptr);
}

}  // namespace
