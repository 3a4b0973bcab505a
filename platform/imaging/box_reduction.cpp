#include "box_reduction.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "premultiplied.h"

namespace {

// Where each source cell of one axis falls among `target` cells: cell i covers source
// [i, i + 1), target cell t covers [t s, (t + 1) s) with s = source / target >= 1, so a source
// cell meets at most two target cells. Its overlaps with them, over s, are whole numbers over
// `source`, so the weights of each target cell sum to 1 but for the float rounding.
void PlaceCells(INT source, INT target, std::vector<INT>* first, std::vector<float>* weight,
                std::vector<float>* nextWeight) {
  first->resize(static_cast<size_t>(source));
  weight->resize(static_cast<size_t>(source));
  nextWeight->resize(static_cast<size_t>(source));
  for (INT i = 0; i < source; ++i) {
    const int64_t start = int64_t{i} * target;
    const int64_t cell = start / source;
    const int64_t inFirst = std::min(start + target, (cell + 1) * source) - start;
    (*first)[static_cast<size_t>(i)] = static_cast<INT>(cell);
    (*weight)[static_cast<size_t>(i)] = static_cast<float>(inFirst) / static_cast<float>(source);
    (*nextWeight)[static_cast<size_t>(i)] =
        static_cast<float>(target - inFirst) / static_cast<float>(source);
  }
}

uint32_t RoundedChannel(float sum) {
  return static_cast<uint32_t>(std::clamp(std::nearbyint(sum), 0.0f, 255.0f));
}

}  // namespace

GpStatus StartBoxReduction(INT sourceWidth, INT sourceHeight, INT width, INT height,
                           BoxReduction* reduction) {
  if (width < 1 || height < 1 || width > sourceWidth || height > sourceHeight) {
    return InvalidParameter;
  }
  try {
    reduction->SourceWidth = sourceWidth;
    reduction->SourceHeight = sourceHeight;
    reduction->Width = width;
    reduction->Height = height;
    PlaceCells(sourceWidth, width, &reduction->FirstColumn, &reduction->ColumnWeight,
               &reduction->NextColumnWeight);
    PlaceCells(sourceHeight, height, &reduction->FirstRow, &reduction->RowWeight,
               &reduction->NextRowWeight);
    const size_t rowFloats = (static_cast<size_t>(width) + 1) * 4;
    reduction->Sums.assign(rowFloats * (static_cast<size_t>(height) + 1), 0.0f);
    reduction->Line.assign(rowFloats, 0.0f);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return Ok;
}

void AddSourcePixels(BoxReduction& reduction, INT y, INT firstX, INT stepX, const uint32_t* pixels,
                     INT count) {
  if (count < 1) return;
  float* line = reduction.Line.data();
  // Every column of the run lies in the picture, so each is a valid INT and index.
  auto column = [&](INT i) {
    return static_cast<size_t>(firstX) + static_cast<size_t>(i) * static_cast<size_t>(stepX);
  };
  for (INT i = 0; i < count; ++i) {
    const size_t x = column(i);
    const uint32_t pixel = Premultiplied(pixels[i]);
    float* into = line + static_cast<size_t>(reduction.FirstColumn[x]) * 4;
    const float weight = reduction.ColumnWeight[x];
    const float nextWeight = reduction.NextColumnWeight[x];
    float channels[4];
    for (int c = 0; c < 4; ++c) channels[c] = static_cast<float>(pixel >> (8 * c) & 0xFF);
    for (int c = 0; c < 4; ++c) into[c] += channels[c] * weight;
    // Most source columns lie wholly in one target column.
    if (nextWeight == 0.0f) continue;
    for (int c = 0; c < 4; ++c) into[c + 4] += channels[c] * nextWeight;
  }
  // Only the target columns this run of pixels reached.
  const auto from = static_cast<size_t>(reduction.FirstColumn[column(0)]) * 4;
  const auto to = (static_cast<size_t>(reduction.FirstColumn[column(count - 1)]) + 2) * 4;
  const auto row = static_cast<size_t>(y);
  const size_t rowFloats = (static_cast<size_t>(reduction.Width) + 1) * 4;
  float* sums = reduction.Sums.data() + static_cast<size_t>(reduction.FirstRow[row]) * rowFloats;
  const float weight = reduction.RowWeight[row];
  const float nextWeight = reduction.NextRowWeight[row];
  for (size_t i = from; i < to; ++i) {
    sums[i] += line[i] * weight;
    sums[i + rowFloats] += line[i] * nextWeight;
    line[i] = 0.0f;
  }
}

GpStatus FinishBoxReduction(BoxReduction& reduction, std::unique_ptr<ArgbBitmap>* reduced) {
  std::unique_ptr<ArgbBitmap> bitmap;
  if (const GpStatus made = MakeArgbBitmap(reduction.Width, reduction.Height, false, &bitmap);
      made != Ok) {
    return made;
  }
  const size_t rowFloats = (static_cast<size_t>(reduction.Width) + 1) * 4;
  for (INT y = 0; y < reduction.Height; ++y) {
    const float* sums = reduction.Sums.data() + static_cast<size_t>(y) * rowFloats;
    uint32_t* row = bitmap->Row(y);
    for (INT x = 0; x < reduction.Width; ++x) {
      const float* pixel = sums + static_cast<size_t>(x) * 4;
      const uint32_t alpha = RoundedChannel(pixel[3]);
      // A premultiplied channel is never above its alpha.
      auto channel = [&](int c) { return std::min(RoundedChannel(pixel[c]), alpha); };
      row[x] = Unpremultiplied(alpha << 24 | channel(2) << 16 | channel(1) << 8 | channel(0));
    }
  }
  std::vector<float>().swap(reduction.Sums);
  std::vector<float>().swap(reduction.Line);
  *reduced = std::move(bitmap);
  return Ok;
}
