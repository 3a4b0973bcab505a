// The pieces generated from the project's own picture, joined.
#include "picture/picture_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/picture/jpeg_fixtures.h"

TEST(PictureText, SpellsTheEmbeddedFileInUpperCaseDigits) {
  const std::vector<uint8_t> file = ReadFileBytes(VENDRASIL_TEST_PICTURE);
  ASSERT_FALSE(file.empty()) << "cannot read " << VENDRASIL_TEST_PICTURE;
  const std::string text = BuildPictureText();

  // Two digits spell each byte. The checks before the full comparison tell a wrong length, a stray
  // character or a missing JPEG start (FFD8) or end marker (FFD9) apart.
  EXPECT_EQ(text.size(), 2 * file.size());
  EXPECT_EQ(text.size() % 2, 0u);
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(text.substr(0, 4), "FFD8");
  EXPECT_EQ(text.substr(text.size() - 4), "FFD9");
  EXPECT_EQ(text, HexText(file));
}

TEST(PictureText, PiecesStayWithinTheirBoundAndJoinInOrder) {
  // With no pieces the loop would check nothing, and two empty texts would compare equal.
  ASSERT_GT(PicturePieceCount, 0u);
  std::string joined;
  for (size_t i = 0; i < PicturePieceCount; ++i) {
    // The length is counted up to the terminating zero, which each piece must have.
    const size_t length = std::strlen(PicturePieces[i]);
    EXPECT_LE(length, 1000u) << "piece " << i;
    EXPECT_GT(length, 0u) << "piece " << i;
    joined += PicturePieces[i];
  }
  EXPECT_EQ(BuildPictureText(), joined);
}
