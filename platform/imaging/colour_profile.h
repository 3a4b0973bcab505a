// Embedded colour profiles: the decoded pixels converted to sRGB, which the screen is taken
// to show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging_records.h"

// Converts every pixel of the bitmap from the RGB or grey colour space the ICC profile
// describes to sRGB, alpha kept. A profile that cannot be read, or that is of neither (a CMYK
// one), leaves the pixels as they are: the picture is still shown, as its file's numbers.
void ConvertToSrgb(const uint8_t* profile, size_t size, ArgbBitmap& bitmap);

// Converts a bitmap whose words hold a JPEG file's CMYK bytes (C, M, Y, K in memory order;
// `inverted`: 0 is full ink, as files with an Adobe marker store them) through the CMYK
// profile to opaque sRGB words. False, with the bytes left as they are, when the profile
// cannot be read or is no CMYK one.
bool ConvertCmykToSrgb(const uint8_t* profile, size_t size, bool inverted, ArgbBitmap& bitmap);

// The same conversion made once and applied a part of the picture at a time, for pixels that
// are reduced as they are decoded and so never held whole. Whether a picture is grey cannot be
// told from its pixels then: a grey profile is applied only where the file says the picture
// is grey, and else left out as a colour picture's is.
struct SrgbRows {
  // Null when the rows are left as they are.
  void* Transform = nullptr;
  SrgbRows() = default;
  SrgbRows(const SrgbRows&) = delete;
  SrgbRows& operator=(const SrgbRows&) = delete;
  ~SrgbRows();
};
// Makes the conversion from the profile's RGB space, or, for a picture the file says is grey,
// from its grey space; none when the profile cannot be read or is of neither.
void StartSrgbRows(const uint8_t* profile, size_t size, bool grey, SrgbRows* rows);
// Converts `count` ARGB words in place.
void ConvertSrgbRow(const SrgbRows& rows, uint32_t* pixels, INT count);
