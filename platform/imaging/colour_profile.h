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
