// A picture reduced with the box filter while its pixels are decoded, so that a picture larger
// than its drawing is never held whole: each source pixel adds its share to the one or two
// target pixels its area overlaps on each axis, in whatever order the pixels come (rows, an
// interlaced file's passes, tiles). The result is the area average that DrawScaledOver gives
// for the whole picture drawn into the target, but for the last bit of rounding.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging_records.h"

struct BoxReduction {
  INT SourceWidth = 0;
  INT SourceHeight = 0;
  INT Width = 0;
  INT Height = 0;
  // Per source column (row): the first target column (row) it falls in, and its weights there
  // and in the next one, each the overlap over the target pixel's extent.
  std::vector<INT> FirstColumn;
  std::vector<float> ColumnWeight;
  std::vector<float> NextColumnWeight;
  std::vector<INT> FirstRow;
  std::vector<float> RowWeight;
  std::vector<float> NextRowWeight;
  // Premultiplied blue, green, red and alpha sums per target pixel, with one spare row and
  // column that the last source row and column add nothing to.
  std::vector<float> Sums;
  // One source row reduced across, before it is added to its rows.
  std::vector<float> Line;
};

// Readies the reduction of a sourceWidth x sourceHeight picture to width x height, neither
// side larger than the source's. Ok, InvalidParameter for such a side or one below 1, or
// OutOfMemory.
GpStatus StartBoxReduction(INT sourceWidth, INT sourceHeight, INT width, INT height,
                           BoxReduction* reduction);
// Adds `count` pixels 0xAARRGGBB (not premultiplied) of source row y, at source columns
// firstX, firstX + stepX, ... Every source pixel is to be added once.
void AddSourcePixels(BoxReduction& reduction, INT y, INT firstX, INT stepX, const uint32_t* pixels,
                     INT count);
// The reduced picture as a new bitmap of the target's size; the sums are freed. Ok or
// OutOfMemory.
GpStatus FinishBoxReduction(BoxReduction& reduction, std::unique_ptr<ArgbBitmap>* reduced);
