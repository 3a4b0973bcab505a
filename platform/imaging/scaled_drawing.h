// Drawing one bitmap scaled into a rectangle of another.
#pragma once

#include "imaging_records.h"

// Composites the whole source OVER the target, scaled into the rectangle (x, y, width,
// height) in target pixels. The target pixels whose centres lie inside the rectangle are
// drawn; each is the source's area average over the part of the source it covers (a box
// filter), so an exact halving is the plain 2 x 2 average. Ok, ValueOverflow when a side of
// the source or of the drawn area passes 30000 pixels or the scale passes 2048, OutOfMemory.
GpStatus DrawScaledOver(const ArgbBitmap& source, ArgbBitmap& target, double x, double y,
                        double width, double height);
