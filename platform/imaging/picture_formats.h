// The picture file formats the imaging service reads, each recognised from the file's first
// bytes (never from its name) and decoded into a 32-bit ARGB bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging_records.h"

struct PictureFormat {
  // As the one line names it: "PNG".
  const char* Name;
  // True when the bytes begin as every file of the format does.
  bool (*Sniff)(const uint8_t* bytes, size_t size);
  // Ok; OutOfMemory or ValueOverflow for a picture larger than a bitmap may be (refused from
  // the header, before the pixels are allocated); GenericError for a damaged, truncated or
  // unsupported file.
  GpStatus (*Decode)(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
};

// Every format, in the order they are tried.
std::span<const PictureFormat> PictureFormats();
// The format the bytes are in; null when none recognises them.
const PictureFormat* RecognisePictureFormat(const uint8_t* bytes, size_t size);
