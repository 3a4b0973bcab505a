// The grid picture of a HEIF file, read by the program itself. Its output size: libheif makes
// the grid's canvas at that size before it decodes a tile, whatever the container's own size
// (ispe) says, so that a few hundred bytes can claim gigabytes. And its tiles, so that a large
// photo, which phones store as a grid of small pictures, can be decoded one tile at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GridSize {
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// The size the primary item's grid description states; false when the primary item is no
// grid, or its description cannot be found whole. Every read is bounded by the box it lies in.
bool ReadPrimaryGridSize(const uint8_t* bytes, size_t size, GridSize* grid);

// A run of the file's bytes.
struct FileSpan {
  uint64_t Offset = 0;
  uint64_t Length = 0;
};

// One tile of a grid: its coded data, and its property boxes (each whole, header and all) with
// whether each is essential.
struct GridTile {
  FileSpan Data;
  std::vector<FileSpan> Properties;
  std::vector<bool> Essential;
};

// A grid as its tiles make it: rows x columns tiles, row by row, cut to the output size.
struct GridLayout {
  uint32_t Rows = 0;
  uint32_t Columns = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<GridTile> Tiles;
};

// The primary item's grid, when its tiles alone make the picture: each an HEVC picture ('hvc1')
// stored in one run of the file, and nothing done to the whole after they are put together (no
// rotation, mirroring or cropping, no alpha picture). False for any other file.
bool ReadTiledGrid(const uint8_t* bytes, size_t size, GridLayout* grid);
