// Scaled drawing with pixman's separable convolution filter and box kernels. pixman works in
// premultiplied alpha, the bitmaps do not: both sides are converted around the composite, but a
// source that is in that form already (opaque, or transparent black) is read in place.
#include "scaled_drawing.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "premultiplied.h"

namespace {

// pixman's coordinates are 16.16 fixed point; these keep every source position and filter
// width well inside that range. No bitmap the service makes has a longer side.
constexpr int MostSide = MostBitmapSide;
constexpr double MostScale = 2048.0;
// Filter tables beyond this many weights per axis trade phase bits for size.
constexpr double MostFilterWeights = 1 << 20;

// pixman moves every sample position to the middle of a filter phase. With 15 phase bits
// that move is one 16.16 step, too small to change a weight, so a sample on a pixel boundary
// (as every sample of an exact halving is) weighs the pixels on either side exactly alike.
// (With 16 bits there is no middle of a phase, and pixman picks its taps one pixel off.)
int PhaseBits(double scale) {
  const double taps = std::ceil(1.0 + scale);
  int bits = 15;
  while (bits > 0 && taps * static_cast<double>(1 << bits) > MostFilterWeights) --bits;
  return bits;
}

// The first and one-past-last target pixel whose centre lies in [start, start + length),
// within [0, limit).
void CoveredPixels(double start, double length, int limit, int* first, int* end) {
  const double from = std::clamp(std::ceil(start - 0.5), 0.0, static_cast<double>(limit));
  const double to = std::clamp(std::ceil(start + length - 0.5), 0.0, static_cast<double>(limit));
  *first = static_cast<int>(from);
  *end = std::max(*first, static_cast<int>(to));
}

// True when every pixel is its own premultiplied form: opaque, or transparent black (as the
// unset part of a decoder's screen or canvas is).
bool IsPremultiplied(const ArgbBitmap& bitmap) {
  for (INT row = 0; row < bitmap.Height; ++row) {
    const uint32_t* pixels = bitmap.Row(row);
    if (!std::all_of(pixels, pixels + bitmap.Width,
                     [](uint32_t argb) { return argb >> 24 == 0xFF || argb == 0; })) {
      return false;
    }
  }
  return true;
}

// The source's pixels premultiplied, as pixman reads them, and the pixels from one row to the
// next: its own when they are premultiplied already, so that a picture as large as a bitmap may
// be is not held twice; else a copy. Null when there is no memory for the copy.
uint32_t* PremultipliedSource(const ArgbBitmap& source, std::vector<uint32_t>* copy,
                              INT* rowPixels) {
  *rowPixels = source.RowPixels;
  // pixman only reads a composite's source.
  if (IsPremultiplied(source)) return source.Pixels;
  try {
    copy->resize(static_cast<size_t>(source.Width) * source.Height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (INT row = 0; row < source.Height; ++row) {
    std::transform(source.Row(row), source.Row(row) + source.Width,
                   copy->begin() + static_cast<ptrdiff_t>(row) * source.Width, Premultiplied);
  }
  *rowPixels = source.Width;
  return copy->data();
}

struct PixmanImage {
  pixman_image_t* Image = nullptr;
  ~PixmanImage() {
    if (Image != nullptr) pixman_image_unref(Image);
  }
};

bool SetBoxFilter(pixman_image_t* image, double scaleX, double scaleY) {
  int count = 0;
  pixman_fixed_t* weights = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY), PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PhaseBits(scaleX),
      PhaseBits(scaleY));
  if (weights == nullptr) return false;
  const bool set =
      pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, weights, count);
  std::free(weights);
  return set;
}

}  // namespace

GpStatus DrawScaledOver(const ArgbBitmap& source, ArgbBitmap& target, double x, double y,
                        double width, double height) {
  int firstX = 0, endX = 0, firstY = 0, endY = 0;
  CoveredPixels(x, width, target.Width, &firstX, &endX);
  CoveredPixels(y, height, target.Height, &firstY, &endY);
  const int areaWidth = endX - firstX;
  const int areaHeight = endY - firstY;
  if (areaWidth == 0 || areaHeight == 0) return Ok;

  const double scaleX = source.Width / width;
  const double scaleY = source.Height / height;
  if (source.Width > MostSide || source.Height > MostSide || areaWidth > MostSide ||
      areaHeight > MostSide || scaleX > MostScale || scaleY > MostScale) {
    return ValueOverflow;
  }

  // Area pixel (i, j) lies at target (firstX + i, firstY + j); its source position is its
  // offset from the rectangle's corner, scaled.
  const double shiftX = (firstX - x) * scaleX;
  const double shiftY = (firstY - y) * scaleY;
  if (std::fabs(shiftX) > MostSide || std::fabs(shiftY) > MostSide) return ValueOverflow;

  std::vector<uint32_t> sourceCopy;
  INT sourceRowPixels = 0;
  uint32_t* sourcePixels = PremultipliedSource(source, &sourceCopy, &sourceRowPixels);
  std::vector<uint32_t> areaPixels;
  try {
    areaPixels.resize(static_cast<size_t>(areaWidth) * areaHeight);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  if (sourcePixels == nullptr) return OutOfMemory;
  for (int row = 0; row < areaHeight; ++row) {
    const uint32_t* from = target.Row(firstY + row) + firstX;
    std::transform(from, from + areaWidth,
                   areaPixels.begin() + static_cast<ptrdiff_t>(row) * areaWidth, Premultiplied);
  }

  PixmanImage sourceImage{pixman_image_create_bits(PIXMAN_a8r8g8b8, source.Width, source.Height,
                                                   sourcePixels, sourceRowPixels * 4)};
  PixmanImage areaImage{pixman_image_create_bits(PIXMAN_a8r8g8b8, areaWidth, areaHeight,
                                                 areaPixels.data(), areaWidth * 4)};
  if (sourceImage.Image == nullptr || areaImage.Image == nullptr) return OutOfMemory;

  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(scaleX);
  transform.matrix[0][2] = pixman_double_to_fixed(shiftX);
  transform.matrix[1][1] = pixman_double_to_fixed(scaleY);
  transform.matrix[1][2] = pixman_double_to_fixed(shiftY);
  if (!pixman_image_set_transform(sourceImage.Image, &transform) ||
      !SetBoxFilter(sourceImage.Image, scaleX, scaleY)) {
    return OutOfMemory;
  }
  // The edge pixels repeat outwards, so the border of the drawing does not fade out.
  pixman_image_set_repeat(sourceImage.Image, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_OVER, sourceImage.Image, nullptr, areaImage.Image, 0, 0, 0, 0,
                           0, 0, areaWidth, areaHeight);

  for (int row = 0; row < areaHeight; ++row) {
    const auto from = areaPixels.begin() + static_cast<ptrdiff_t>(row) * areaWidth;
    std::transform(from, from + areaWidth, target.Row(firstY + row) + firstX, Unpremultiplied);
  }
  return Ok;
}
