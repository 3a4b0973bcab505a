// The picture file formats the imaging service reads, each recognised from the file's first
// bytes (never from its name) and decoded into a 32-bit ARGB bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging_records.h"

// What a picture file's header says: its stored size and its EXIF orientation (1-8).
struct PictureHeader {
  INT Width = 0;
  INT Height = 0;
  uint16_t Orientation = 1;
};

struct PictureFormat {
  // As the one line names it: "PNG".
  const char* Name;
  // True when the bytes begin as every file of the format does.
  bool (*Sniff)(const uint8_t* bytes, size_t size);
  // Ok; OutOfMemory or ValueOverflow for a picture larger than a bitmap may be (refused from
  // the header, before the pixels are allocated); GenericError for a damaged, truncated or
  // unsupported file.
  GpStatus (*Decode)(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
  // For the formats that can be decoded reduced, whose bitmaps keep the file and decode it only
  // when its pixels are first needed (null for the others, decoded at once): the header alone.
  // Ok, or what Decode would say of the header, against the size a reduced decoding may have.
  GpStatus (*ReadHeader)(const uint8_t* bytes, size_t size, PictureHeader* header);
  // The file decoded reduced for a drawing of drawnWidth x drawnHeight: a bitmap no smaller
  // than the drawing and smaller than the picture, made without holding the picture whole.
  // Ok with no bitmap when the drawing is too near the picture's size for that, so that the
  // whole picture is decoded instead (its half-size copy stays the exact 2 x 2 average).
  GpStatus (*DecodeReduced)(const uint8_t* bytes, size_t size, const PictureHeader& header,
                            double drawnWidth, double drawnHeight,
                            std::unique_ptr<ArgbBitmap>* reduced);
};

// The target of a reduced decoding: the drawing's sides rounded up, for a drawing with a side
// below half the picture's (rounded down) and neither larger than the picture's; false for any
// other drawing, which the whole picture is decoded for.
bool ReducedSides(const PictureHeader& header, double drawnWidth, double drawnHeight, INT* width,
                  INT* height);
// Checks a header's size for a picture decoded reduced as its pixels come: Ok; GenericError
// for an empty side; OutOfMemory past MostReducedPixels; ValueOverflow past MostBitmapSide.
GpStatus CheckReducedSize(uint64_t width, uint64_t height, PictureHeader* header);

// Every format, in the order they are tried.
std::span<const PictureFormat> PictureFormats();
// The format the bytes are in; null when none recognises them.
const PictureFormat* RecognisePictureFormat(const uint8_t* bytes, size_t size);
