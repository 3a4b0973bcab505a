// The GDI+ stand-in: starting and stopping, bitmaps, pixel reads and scaled drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "tests/picture/imaging_fixture.h"

namespace {

// Probes the service with the smallest real request, a 1 x 1 bitmap. Before a start and after the
// last stop the creation is refused, so the answer is false. A bitmap that was made is disposed of
// at once, so a probe leaves nothing behind for the test around it.
bool ServiceAnswers() {
  GpBitmap* bitmap = nullptr;
  const GpStatus status =
      GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  if (status == Ok) GdipDisposeImage(bitmap);
  return status == Ok;
}

TEST(ImagingService, StartsForVersionOneOnly) {
  GdiplusStartupInput input;
  // Starts at a value that is not 0, so that the check for 0 below proves the refused start
  // cleared it.
  ULONG_PTR token = 99;
  input.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  EXPECT_EQ(token, 0u);
  EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
  // Neither refused start, the wrong version or the null input, may leave the service running.
  EXPECT_FALSE(ServiceAnswers());

  input.GdiplusVersion = 1;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_NE(token, 0u);
  EXPECT_TRUE(ServiceAnswers());
  GdiplusShutdown(token);
  EXPECT_FALSE(ServiceAnswers());
}

TEST(ImagingService, ShutsDownOnlyForATokenItHandedOut) {
  ULONG_PTR token = 0;
  ASSERT_TRUE(StartImaging(&token));
  // Neither a value near the real token nor 0 counts as a stop, so the service must still answer
  // afterwards.
  GdiplusShutdown(token + 1);
  GdiplusShutdown(0);
  EXPECT_TRUE(ServiceAnswers());
  GdiplusShutdown(token);
  EXPECT_FALSE(ServiceAnswers());
  // Handing the same token back twice stops nothing that a later start began.
  ULONG_PTR later = 0;
  ASSERT_TRUE(StartImaging(&later));
  // The first token is already spent here. This holds only if the later start was given a
  // different value; a reused token would stop the service and fail the next check.
  GdiplusShutdown(token);
  EXPECT_TRUE(ServiceAnswers());
  GdiplusShutdown(later);
}

TEST(ImagingService, NestedStartsRunUntilTheLastStop) {
  ULONG_PTR first = 0, second = 0;
  ASSERT_TRUE(StartImaging(&first));
  ASSERT_TRUE(StartImaging(&second));
  EXPECT_NE(first, second);
  // The stops come in the order of the starts, not in reverse, so the service must outlive the
  // stop of the start that first brought it up.
  GdiplusShutdown(first);
  EXPECT_TRUE(ServiceAnswers());
  GdiplusShutdown(second);
  EXPECT_FALSE(ServiceAnswers());
}

// A plain TEST, because the ImagingTest fixture would start the service in SetUp. The handles are
// null on purpose: the expected status is GdiplusNotInitialized and not InvalidParameter, which
// fixes that the check for a start comes before the checks of the arguments.
TEST(ImagingService, EveryCallWaitsForTheStart) {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  REAL width = 0, height = 0;
  ARGB color = 0;
  EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap),
            GdiplusNotInitialized);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(GdipGetImageDimension(nullptr, &width, &height), GdiplusNotInitialized);
  EXPECT_EQ(GdipGetImageGraphicsContext(nullptr, &graphics), GdiplusNotInitialized);
  EXPECT_EQ(GdipDrawImageRect(nullptr, nullptr, 0, 0, 1, 1), GdiplusNotInitialized);
  EXPECT_EQ(GdipDeleteGraphics(nullptr), GdiplusNotInitialized);
  EXPECT_EQ(GdipBitmapGetPixel(nullptr, 0, 0, &color), GdiplusNotInitialized);
  EXPECT_EQ(GdipDisposeImage(nullptr), GdiplusNotInitialized);
}

using Bitmaps = ImagingTest;

TEST_F(Bitmaps, NewBitmapsAreZeroFilledArgb) {
  GpBitmap* bitmap = nullptr;
  // Stride 0 with null pixels asks the service to allocate the memory itself; BitmapOver below
  // passes both instead.
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  REAL width = 0, height = 0;
  EXPECT_EQ(GdipGetImageDimension(bitmap, &width, &height), Ok);
  EXPECT_EQ(width, 3.0f);
  EXPECT_EQ(height, 2.0f);
  for (INT y = 0; y < 2; ++y) {
    for (INT x = 0; x < 3; ++x) {
      // Not 0 beforehand, so a read that reports Ok without writing the colour is caught.
      ARGB color = 1;
      EXPECT_EQ(GdipBitmapGetPixel(bitmap, x, y, &color), Ok);
      EXPECT_EQ(color, 0u);
    }
  }
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), InvalidParameter) << "disposed of twice";
  EXPECT_EQ(GdipDisposeImage(nullptr), InvalidParameter);
}

TEST_F(Bitmaps, RefusesSizesAndFormatsItCannotMake) {
  // Two limits meet here. 8192 x 8193 is 67117056 pixels, one row of 8192 past 2^26, and gives
  // OutOfMemory; 30001 x 1 is few pixels but a side past 30000, and gives ValueOverflow. 65535 x
  // 65535 breaks both and must report OutOfMemory, so the pixel count decides first.
  const struct {
    INT Width, Height;
    PixelFormat Format;
    GpStatus Status;
  } cases[] = {
      {0, 5, PixelFormat32bppARGB, InvalidParameter},
      {5, 0, PixelFormat32bppARGB, InvalidParameter},
      {-1, 5, PixelFormat32bppARGB, InvalidParameter},
      {5, INT_MIN, PixelFormat32bppARGB, InvalidParameter},
      {5, 5, 0x21808, InvalidParameter},  // 24-bit RGB
      {5, 5, 0, InvalidParameter},
      {65535, 65535, PixelFormat32bppARGB, OutOfMemory},
      {8192, 8193, PixelFormat32bppARGB, OutOfMemory},
      {30001, 1, PixelFormat32bppARGB, ValueOverflow},
      {1, 30001, PixelFormat32bppARGB, ValueOverflow},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message()
                 << test.Width << " x " << test.Height << ", format " << test.Format);
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(&bitmap);  // not null: must be cleared
    EXPECT_EQ(GdipCreateBitmapFromScan0(test.Width, test.Height, 0, test.Format, nullptr, &bitmap),
              test.Status);
    EXPECT_EQ(bitmap, nullptr);
  }
}

TEST_F(Bitmaps, PixelReadsOutsideTheBitmapAreRefused) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 3, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  // The four corners of the 4 x 3 bitmap are read, then the first position past each edge. INT_MIN
  // and INT_MAX catch a range check whose arithmetic would overflow.
  const struct {
    INT X, Y;
    GpStatus Status;
  } cases[] = {
      {0, 0, Ok},
      {3, 0, Ok},
      {0, 2, Ok},
      {3, 2, Ok},
      {-1, 0, InvalidParameter},
      {0, -1, InvalidParameter},
      {4, 0, InvalidParameter},
      {0, 3, InvalidParameter},
      {INT_MIN, 0, InvalidParameter},
      {0, INT_MAX, InvalidParameter},
  };
  for (const auto& test : cases) {
    ARGB color = 0;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap, test.X, test.Y, &color), test.Status)
        << "pixel " << test.X << ", " << test.Y;
  }
  // The position is valid, so only the null result pointer can be the cause of the refusal.
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, nullptr), InvalidParameter);
  GdipDisposeImage(bitmap);
}

// A bitmap over the test's own pixels, which stay readable and writable as they are.
GpBitmap* BitmapOver(std::vector<uint32_t>& pixels, INT width, INT height) {
  // The vector must outlive the bitmap and must not be resized meanwhile, since the bitmap points
  // into its storage. Rows are packed, so the stride is width * 4 bytes. The check is an EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels.data()), &bitmap),
            Ok);
  return bitmap;
}

// Draws the source into (x, y, w, h) of a target of the given size, already holding `target`.
std::vector<uint32_t> Drawn(std::vector<uint32_t> source, INT sourceWidth, INT sourceHeight,
                            std::vector<uint32_t> target, INT targetWidth, INT targetHeight, REAL x,
                            REAL y, REAL w, REAL h) {
  // Both vectors are the function's own copies, so a caller's pixels stay as they were and can be
  // compared with the result.
  GpBitmap* from = BitmapOver(source, sourceWidth, sourceHeight);
  GpBitmap* onto = BitmapOver(target, targetWidth, targetHeight);
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(onto, &graphics), Ok);
  EXPECT_EQ(GdipDrawImageRect(graphics, from, x, y, w, h), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  GdipDisposeImage(from);
  GdipDisposeImage(onto);
  // The drawing went straight into this vector through the bitmap over it, so no pixels need to be
  // read back. The bitmap is disposed of first, because returning moves the storage out.
  return target;
}

std::vector<uint32_t> RandomOpaque(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> pixels(count);
  // Full alpha keeps transparency out of the comparison; the fixed seed gives the same 24 colour
  // bits on every run.
  for (uint32_t& pixel : pixels) pixel = 0xFF000000u | (random() & 0xFFFFFFu);
  return pixels;
}

using ScaledDrawing = ImagingTest;

TEST_F(ScaledDrawing, AnExactHalfIsThe2x2Average) {
  constexpr INT TestWidth = 64, TestHeight = 48;
  const std::vector<uint32_t> source = RandomOpaque(TestWidth * TestHeight, 7);
  const std::vector<uint32_t> half =
      Drawn(source, TestWidth, TestHeight, std::vector<uint32_t>(TestWidth * TestHeight / 4),
            TestWidth / 2, TestHeight / 2, 0, 0, TestWidth / 2.0f, TestHeight / 2.0f);
  for (INT y = 0; y < TestHeight / 2; ++y) {
    for (INT x = 0; x < TestWidth / 2; ++x) {
      uint32_t expected = 0;
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (INT dy = 0; dy < 2; ++dy) {
          // Target pixel (1, 0), for example, takes source columns 2 and 3 of rows 0 and 1.
          for (INT dx = 0; dx < 2; ++dx)
            sum += Channel(source[(2 * y + dy) * TestWidth + 2 * x + dx], c);
        }
        // Adding 2 before dividing by 4 rounds to the nearest level, halves upwards: a sum of 6
        // gives 2, a sum of 5 gives 1. Alpha stays full, as (1020 + 2) / 4 is 255.
        expected |= static_cast<uint32_t>((sum + 2) / 4) << (8 * c);
      }
      ASSERT_EQ(half[y * (TestWidth / 2) + x], expected) << "pixel " << x << ", " << y;
    }
  }
}

// Grey levels of a one-row source, scaled to fewer pixels: each is the area-weighted mean of
// what it covers.
TEST_F(ScaledDrawing, OddScalesWeighByCoveredArea) {
  // In "5 to 2" each target pixel covers 2.5 source pixels, so the middle one is shared half and
  // half: (0 + 100 + 100) / 2.5 = 80 and (100 + 40 + 80) / 2.5 = 88. In "6 to 4" each covers 1.5,
  // which gives 90, 90, 170 and 170.
  const struct {
    const char* Name;
    std::vector<int> Source;
    std::vector<double> Expected;
  } cases[] = {
      {"3 to 1", {0, 90, 255}, {115.0}},
      {"5 to 2", {0, 100, 200, 40, 80}, {(0 + 100 + 0.5 * 200) / 2.5, (0.5 * 200 + 40 + 80) / 2.5}},
      {"6 to 4",
       {10, 250, 10, 250, 10, 250},
       {(10 + 0.5 * 250) / 1.5, (0.5 * 250 + 10) / 1.5, (250 + 0.5 * 10) / 1.5,
        (0.5 * 10 + 250) / 1.5}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    std::vector<uint32_t> source;
    // Multiplying by 0x010101 copies the level into all three colour channels: 90, or 0x5A,
    // becomes 0x5A5A5A.
    for (int grey : test.Source)
      source.push_back(0xFF000000u | static_cast<uint32_t>(grey) * 0x010101u);
    const INT width = static_cast<INT>(test.Expected.size());
    const std::vector<uint32_t> drawn =
        Drawn(source, static_cast<INT>(source.size()), 1, std::vector<uint32_t>(width), width, 1, 0,
              0, static_cast<REAL>(width), 1);
    for (INT x = 0; x < width; ++x) {
      EXPECT_EQ(drawn[x] >> 24, 0xFFu);
      // The source is grey, so the blue channel stands for all three. One level of difference is
      // allowed for rounding.
      EXPECT_NEAR(Channel(drawn[x], 0), test.Expected[x], 1.0) << "pixel " << x;
    }
  }
}

TEST_F(ScaledDrawing, CompositesOverTheTargetInsideTheRectangleOnly) {
  constexpr uint32_t OpaqueBlue = 0xFF0000FFu;
  // A half-transparent red pixel, drawn into the middle 2 x 2 of a blue 4 x 4 target.
  const std::vector<uint32_t> drawn =
      Drawn({0x80FF0000u}, 1, 1, std::vector<uint32_t>(16, OpaqueBlue), 4, 4, 1, 1, 2, 2);
  for (INT y = 0; y < 4; ++y) {
    for (INT x = 0; x < 4; ++x) {
      // The right and bottom edges are exclusive: a start of 1 and a size of 2 cover columns and
      // rows 1 and 2.
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      // Alpha 0x80 is 128 of 255, so red gives 128 (0x80) and the blue beneath keeps 127 (0x7F);
      // the alphas add up to 255. The one source pixel must fill all four target pixels evenly,
      // without fading at its edges.
      const uint32_t expected = inside ? 0xFF80007Fu : OpaqueBlue;
      EXPECT_LE(ColorDistance(drawn[y * 4 + x], expected), 1) << "pixel " << x << ", " << y;
    }
  }
  // A transparent source changes nothing.
  EXPECT_EQ(Drawn({0x00FFFFFFu}, 1, 1, std::vector<uint32_t>(4, OpaqueBlue), 2, 2, 0, 0, 2, 2),
            std::vector<uint32_t>(4, OpaqueBlue));
}

// A square source of the service's own, and a drawing context on a square target.
void MakeSquares(INT sourceSide, INT targetSide, GpBitmap** source, GpBitmap** target,
                 GpGraphics** graphics) {
  // The handles come back through pointers because an ASSERT needs a function returning void. The
  // caller releases all three.
  ASSERT_EQ(
      GdipCreateBitmapFromScan0(sourceSide, sourceSide, 0, PixelFormat32bppARGB, nullptr, source),
      Ok);
  ASSERT_EQ(
      GdipCreateBitmapFromScan0(targetSide, targetSide, 0, PixelFormat32bppARGB, nullptr, target),
      Ok);
  ASSERT_EQ(GdipGetImageGraphicsContext(*target, graphics), Ok);
}

TEST_F(ScaledDrawing, RefusesHandlesAndRectanglesItCannotDraw) {
  GpBitmap* source = nullptr;
  GpBitmap* target = nullptr;
  GpGraphics* graphics = nullptr;
  GpGraphics* none = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(nullptr, &none), InvalidParameter);
  // With sides 4 and 2 the full rectangle is a plain halving. The sliver below runs from 0.4995 to
  // 0.5005, around the centre of pixel 0 at 0.5, and squeezes 4 source pixels into 0.001 of a
  // pixel: 4 / 0.001 = 4000.
  MakeSquares(4, 2, &source, &target, &graphics);

  EXPECT_EQ(GdipDrawImageRect(nullptr, source, 0, 0, 2, 2), InvalidParameter);
  EXPECT_EQ(GdipDrawImageRect(graphics, nullptr, 0, 0, 2, 2), InvalidParameter);
  EXPECT_EQ(GdipDrawImageRect(graphics, source, NAN, 0, 2, 2), InvalidParameter);
  EXPECT_EQ(GdipDrawImageRect(graphics, source, 0, 0, INFINITY, 2), InvalidParameter);
  // A negative size is finite and so passes the check that refuses NaN and infinity, but it has a
  // status of its own; a width of 0 is accepted as nothing to draw.
  EXPECT_EQ(GdipDrawImageRect(graphics, source, 0, 0, -2, 2), NotImplemented);
  EXPECT_EQ(GdipDrawImageRect(graphics, source, 0, 0, 0, 2), Ok);
  // A sliver over one pixel centre would need a filter 4000 source pixels wide.
  EXPECT_EQ(GdipDrawImageRect(graphics, source, 0.4995f, 0, 0.001f, 2), ValueOverflow);
  // A proper drawing still works after all the refusals, and shows that the same call fails below
  // only because the target has gone.
  EXPECT_EQ(GdipDrawImageRect(graphics, source, 0, 0, 2, 2), Ok);

  // A context whose bitmap has gone draws nowhere.
  GdipDisposeImage(target);
  EXPECT_EQ(GdipDrawImageRect(graphics, source, 0, 0, 2, 2), InvalidParameter);
  // The context is a handle of its own: disposing of its bitmap does not delete it, so it must
  // still be deleted, and only once.
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), InvalidParameter);
  GdipDisposeImage(source);
}

// The largest bitmap there may be, opaque where it is not transparent black (as a decoder's
// unset screen is), drawn into 64 x 64 pixels: 2^26 pixels would take 256 MiB more as a
// premultiplied copy.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ScaledDrawing, APictureAlreadyPremultipliedIsDrawnWithoutACopy) {
  GpBitmap* source = nullptr;
  GpBitmap* target = nullptr;
  GpGraphics* graphics = nullptr;
  // 8192 x 8192 is exactly 2^26 pixels, the count the size test above exceeds by one row. The
  // source stays zero-filled, and transparent black is the same premultiplied or not.
  MakeSquares(8192, 64, &source, &target, &graphics);
  // The drawing runs in a forked child, so only its success comes back and this process's target
  // stays untouched. A 256 MiB copy would fit under the child's address limit but break the 64 MiB
  // allowance, and so fail the test.
  EXPECT_TRUE(HoldsWithLittleMemory(
      rlim_t{64} << 20, [&] { return GdipDrawImageRect(graphics, source, 0, 0, 64, 64) == Ok; }));
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(target);
  GdipDisposeImage(source);
}
#endif

}  // namespace
