#include "tests/fuzz/picture_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "global_blocks.h"
#include "picture/imaging.h"
#include "picture/upright_picture.h"
#include "picture/working_picture.h"

namespace {

// Reading every pixel of a large working picture through the flat call would make each run
// slow; past this many the reads take a grid that still covers every edge.
constexpr int64_t MostPixelReads = 1 << 16;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsWhole(float side) { return side >= 0.0f && std::nearbyint(side) == side; }

// The columns (or rows) to read: all of them, or an even spread that includes both ends.
std::vector<int32_t> Samples(int32_t length, int32_t most) {
  std::vector<int32_t> samples;
  if (length <= most) {
    for (int32_t i = 0; i < length; ++i) samples.push_back(i);
    return samples;
  }
  for (int32_t i = 0; i < most; ++i) {
    samples.push_back(static_cast<int32_t>(static_cast<int64_t>(i) * (length - 1) / (most - 1)));
  }
  return samples;
}

void ReadPixels(GpBitmap* workingPicture, int32_t width, int32_t height) {
  const auto side = static_cast<int32_t>(std::sqrt(static_cast<double>(MostPixelReads)));
  for (int32_t y : Samples(height, side)) {
    for (int32_t x : Samples(width, side)) {
      ARGB color = 0;
      Require(GdipBitmapGetPixel(workingPicture, x, y, &color) == Ok);
      // Every pixel of the copy lies wholly inside the drawn picture, which is drawn over the
      // opaque background: even a transparent picture gives an opaque copy.
      Require(color >> 24 == 0xFF);
    }
  }
  // Just outside each edge: refused, never read.
  const int32_t outside[][2] = {{-1, 0}, {0, -1}, {width, 0}, {0, height}};
  for (const auto& at : outside) {
    ARGB color = 0;
    Require(GdipBitmapGetPixel(workingPicture, at[0], at[1], &color) == InvalidParameter);
  }
}

}  // namespace

void StartImagingOnce() {
  static ULONG_PTR token = 0;
  if (token == 0) Require(StartImaging(&token));
}

std::vector<HGLOBAL> BlocksAliveNow() { return LiveGlobalBlocks(); }

void FreeBlocksSince(const std::vector<HGLOBAL>& before) {
  for (HGLOBAL block : LiveGlobalBlocks()) {
    if (std::find(before.begin(), before.end(), block) == before.end()) GlobalFree(block);
  }
}

// The picture as a screen too small for it shows it: an eighth of each side, turned upright by
// the orientation its file states, decoded reduced. It has the sides asked for, or none.
void RunFittedPicture(GpBitmap* decodedPicture, REAL decodedWidth, REAL decodedHeight) {
  const uint16_t orientation = ReadPictureOrientation(decodedPicture);
  Require(orientation >= 1 && orientation <= 8);
  const bool sideways = TurnsSideways(orientation);
  const INT width = std::max(1, static_cast<INT>(sideways ? decodedHeight : decodedWidth) / 8);
  const INT height = std::max(1, static_cast<INT>(sideways ? decodedWidth : decodedHeight) / 8);
  GpStatus status = Ok;
  GpBitmap* upright = MakeUprightPicture(decodedPicture, orientation, width, height, &status);
  Require((upright != nullptr) == (status == Ok));
  if (upright == nullptr) return;
  REAL uprightWidth = 0.0f;
  REAL uprightHeight = 0.0f;
  Require(GdipGetImageDimension(upright, &uprightWidth, &uprightHeight) == Ok);
  Require(uprightWidth == static_cast<REAL>(width) && uprightHeight == static_cast<REAL>(height));
  GdipDisposeImage(upright);
}

void RunWorkingPicture(GpBitmap* decodedPicture) {
  REAL decodedWidth = 0.0f;
  REAL decodedHeight = 0.0f;
  if (decodedPicture != nullptr) {
    Require(GdipGetImageDimension(decodedPicture, &decodedWidth, &decodedHeight) == Ok);
    Require(decodedWidth >= 1.0f && decodedHeight >= 1.0f);
    RunFittedPicture(decodedPicture, decodedWidth, decodedHeight);
  }

  float pictureWidth = -1.0f;
  float pictureHeight = -1.0f;
  uint32_t particleCount = 1;
  // The pixels may be decoded only for the halving, which then says whether they decoded.
  GpStatus drawn = Ok;
  GpBitmap* workingPicture =
      MakeWorkingPicture(decodedPicture, &pictureWidth, &pictureHeight, &particleCount, &drawn);
  Require(IsWhole(pictureWidth) && IsWhole(pictureHeight));
  if (workingPicture == nullptr) {
    Require(pictureWidth == 0.0f && pictureHeight == 0.0f && particleCount == 0);
  } else {
    // Each side is half the decoded one, the remainder dropped, and the count their product.
    const auto width = static_cast<int32_t>(pictureWidth);
    const auto height = static_cast<int32_t>(pictureHeight);
    Require(width == static_cast<int32_t>(decodedWidth) / 2);
    Require(height == static_cast<int32_t>(decodedHeight) / 2);
    // The count is formed in single precision, exact up to 2^24 (the most the program takes);
    // a larger working picture, which the program refuses, may count a little off.
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (pixels <= int64_t{1} << 24) Require(static_cast<int64_t>(particleCount) == pixels);
    if (drawn == Ok) ReadPixels(workingPicture, width, height);
  }
  ReleasePictures(decodedPicture, workingPicture);
}
