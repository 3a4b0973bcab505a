// The half-size working picture, its sizes and particle count, and its pixels.
#include "picture/working_picture.h"

#include <gtest/gtest.h>

#include "picture/picture_decoder.h"
#include "picture/picture_text.h"
#include "tests/picture/imaging_fixture.h"
#include "tests/picture/jpeg_fixtures.h"

namespace {

struct Working {
  GpBitmap* Picture = nullptr;
  float Width = -1.0f;
  float Height = -1.0f;
  uint32_t Count = 1234;
};

Working MakeFrom(GpBitmap* decoded) {
  Working working;
  working.Picture = MakeWorkingPicture(decoded, &working.Width, &working.Height, &working.Count);
  return working;
}

using WorkingPicture = ImagingTest;

TEST_F(WorkingPicture, TheEmbeddedPictureGivesTheReferenceFiguresAndA2x2Average) {
  GpBitmap* decoded = DecodePictureText(BuildPictureText());
  ASSERT_NE(decoded, nullptr);
  const Working working = MakeFrom(decoded);
  ASSERT_NE(working.Picture, nullptr);
  EXPECT_EQ(working.Width, 264.0f);
  EXPECT_EQ(working.Height, 264.0f);
  EXPECT_EQ(working.Count, 69696u);

  int worst = 0;
  for (int32_t y = 0; y < 264; ++y) {
    for (int32_t x = 0; x < 264; ++x) {
      int sum[4] = {};
      for (int32_t dy = 0; dy < 2; ++dy) {
        for (int32_t dx = 0; dx < 2; ++dx) {
          ARGB full = 0;
          ASSERT_EQ(GdipBitmapGetPixel(decoded, 2 * x + dx, 2 * y + dy, &full), Ok);
          for (int c = 0; c < 4; ++c) sum[c] += Channel(full, c);
        }
      }
      const ARGB half = ReadPicturePixel(working.Picture, x, y);
      ASSERT_EQ(half >> 24, 0xFFu) << "pixel " << x << ", " << y;
      for (int c = 0; c < 4; ++c) {
        worst = std::max(worst, std::abs(4 * Channel(half, c) - sum[c]));
      }
    }
  }
  // Within one level of the exact average (in quarters of a level).
  EXPECT_LE(worst, 4);
  ReleasePictures(decoded, working.Picture);
}

struct SizeCase {
  const char* Name;
  int DecodedWidth;
  int DecodedHeight;
  float Width;
  float Height;
  uint32_t Count;
};

const SizeCase SizeCases[] = {
    {"odd width loses its last half pixel", 527, 300, 263.0f, 150.0f, 39450u},
    {"odd height", 40, 31, 20.0f, 15.0f, 300u},
    {"two by two", 2, 2, 1.0f, 1.0f, 1u},
    // Nothing is left of a side of one pixel: no working picture, and nothing is counted.
    {"one by one", 1, 1, 0.0f, 0.0f, 0u},
    {"one pixel high", 6, 1, 0.0f, 0.0f, 0u},
};

TEST_F(WorkingPicture, HalvesEachSideByIntegerDivision) {
  for (const SizeCase& test : SizeCases) {
    SCOPED_TRACE(test.Name);
    GpBitmap* decoded = DecodePictureText(
        HexText(MakeJpeg({test.DecodedWidth, test.DecodedHeight, JCS_YCbCr, false})));
    ASSERT_NE(decoded, nullptr);
    const Working working = MakeFrom(decoded);
    EXPECT_EQ(working.Width, test.Width);
    EXPECT_EQ(working.Height, test.Height);
    EXPECT_EQ(working.Count, test.Count);
    EXPECT_EQ(working.Picture == nullptr, test.Count == 0);
    ReleasePictures(decoded, working.Picture);
  }
}

// A picture wider than the drawing can scale once decoded into an image whose half-size copy
// stayed transparent, and was counted as a good picture. It is refused now: its pixels are
// decoded for the halving, and the drawing says why they cannot be.
TEST_F(WorkingPicture, APictureTooWideToDrawIsRefusedNotLeftBlank) {
  GpBitmap* decoded = DecodePictureText(HexText(MakeJpeg({30000, 2, JCS_GRAYSCALE, false})));
  ASSERT_NE(decoded, nullptr);
  const Working working = MakeFrom(decoded);
  ASSERT_EQ(working.Count, 15000u);
  for (int32_t x = 0; x < 15000; ++x) {
    ASSERT_EQ(ReadPicturePixel(working.Picture, x, 0) >> 24, 0xFFu) << "pixel " << x;
  }
  ReleasePictures(decoded, working.Picture);

  GpBitmap* tooWide = DecodePictureText(HexText(MakeJpeg({30001, 2, JCS_GRAYSCALE, false})));
  ASSERT_NE(tooWide, nullptr);
  Working refused;
  GpStatus drawn = Ok;
  refused.Picture =
      MakeWorkingPicture(tooWide, &refused.Width, &refused.Height, &refused.Count, &drawn);
  EXPECT_EQ(drawn, ValueOverflow);
  ReleasePictures(tooWide, refused.Picture);
}

TEST_F(WorkingPicture, NoDecodedPictureGivesNothingAndNoCrash) {
  const Working working = MakeFrom(nullptr);
  EXPECT_EQ(working.Picture, nullptr);
  EXPECT_EQ(working.Width, 0.0f);
  EXPECT_EQ(working.Height, 0.0f);
  EXPECT_EQ(working.Count, 0u);
  EXPECT_EQ(ReadPicturePixel(nullptr, 0, 0), 0u);
  ReleasePictures(nullptr, nullptr);
}

}  // namespace
