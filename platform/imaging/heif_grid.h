// The output size a HEIF file's grid picture states, read by the program itself: libheif makes
// the grid's canvas at that size before it decodes a tile, whatever the container's own size
// (ispe) says, so that a few hundred bytes can claim gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct GridSize {
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// The size the primary item's grid description states; false when the primary item is no
// grid, or its description cannot be found whole. Every read is bounded by the box it lies in.
bool ReadPrimaryGridSize(const uint8_t* bytes, size_t size, GridSize* grid);
