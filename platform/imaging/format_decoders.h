// The decoders of the formats besides JPEG, one file each, all into 32-bit ARGB bitmaps with
// the alpha the file gives (not premultiplied). Each returns what PictureFormat::Decode says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging_records.h"
#include "picture_formats.h"

// PNG of any bit depth and colour type, palette and transparency included, through libpng.
GpStatus DecodePng(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
// Each ReadHeader and DecodeReduced of PictureFormat, for the formats decoded reduced: PNG row
// by row (an interlaced one by its passes), TIFF strip by strip or by rows of tiles, WebP
// through libwebp's own scaling, HEIF tile by tile.
GpStatus ReadPngHeader(const uint8_t* bytes, size_t size, PictureHeader* header);
GpStatus DecodeReducedPng(const uint8_t* bytes, size_t size, const PictureHeader& header,
                          double drawnWidth, double drawnHeight,
                          std::unique_ptr<ArgbBitmap>* reduced);
GpStatus ReadTiffHeader(const uint8_t* bytes, size_t size, PictureHeader* header);
GpStatus DecodeReducedTiff(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced);
GpStatus ReadWebpHeader(const uint8_t* bytes, size_t size, PictureHeader* header);
GpStatus DecodeReducedWebp(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced);
GpStatus ReadHeifHeader(const uint8_t* bytes, size_t size, PictureHeader* header);
GpStatus DecodeReducedHeif(const uint8_t* bytes, size_t size, const PictureHeader& header,
                           double drawnWidth, double drawnHeight,
                           std::unique_ptr<ArgbBitmap>* reduced);
// The first frame of a GIF, on its logical screen (no larger than it), through giflib.
GpStatus DecodeGif(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
// Uncompressed or bit-field BMP of 1, 4, 8, 16, 24 or 32 bits per pixel, read here.
GpStatus DecodeBmp(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
// The first page of a TIFF, through libtiff.
GpStatus DecodeTiff(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
// A WebP, still or the first frame of an animation, through libwebp.
GpStatus DecodeWebp(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);
// The primary picture of a HEIF file (HEIC or AVIF), through libheif.
GpStatus DecodeHeif(const uint8_t* bytes, size_t size, std::unique_ptr<ArgbBitmap>* decoded);

enum class HeifKind { None, Hevc, Av1 };
// What an ISO media file's brands say it holds: AV1 pictures (AVIF), HEVC or other HEIF
// pictures (HEIC), or no HEIF picture at all.
HeifKind HeifKindOf(const uint8_t* bytes, size_t size);
