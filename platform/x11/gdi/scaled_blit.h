// The block transfer to a window whose pixels are shown scale x scale: the section is copied
// into an image of the window's device size, each pixel made a square block, and that image
// is put.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdi_records.h"

// Copies width x height pixels of rows `fromStride` pixels apart into rows `toStride` apart,
// each pixel made a scale x scale block (nearest neighbour for a whole factor).
void ScaleRowsUp(const uint32_t* from, size_t fromStride, uint32_t* to, size_t toStride, int width,
                 int height, int scale);

// The window DC's image of device pixels for blits from `section`, made on first use and
// remade for a section of another size; null (recorded) when it cannot be had.
HGDIOBJ__* ScaledImageFor(HDC__* target, const HGDIOBJ__* section);

// Destroys the window DC's scaled image, if it has one.
void DestroyScaledImage(HDC__* target);
