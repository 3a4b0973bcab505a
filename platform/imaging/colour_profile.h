// Embedded colour profiles: the decoded pixels converted to sRGB, which the screen is taken
// to show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging_records.h"

// Converts every pixel of the bitmap from the RGB colour space the ICC profile describes to
// sRGB, alpha kept. A profile that cannot be read, or that is not of RGB colours (a grey or
// CMYK one), leaves the pixels as they are: the picture is still shown, as its file's numbers.
void ConvertToSrgb(const uint8_t* profile, size_t size, ArgbBitmap& bitmap);
