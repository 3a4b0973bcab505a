// The picture as it is meant to be seen: turned upright by the orientation its file states,
// and scaled, when asked, before the working picture is made from it.
#pragma once

#include <cstdint>

#include "platform_imaging.h"

// The EXIF orientation (1-8) the imaging service reports for the picture; 1 when it reports
// none.
uint16_t ReadPictureOrientation(GpBitmap* picture);
// The EXIF orientation (1-8) the imaging service reports for the picture; 0 when it reports
// none, or none in 1-8.
uint16_t ReportedOrientation(GpBitmap* picture);
// True for the orientations (5-8) that turn the picture a quarter: shown, its width is its
// stored height.
bool TurnsSideways(uint16_t orientation);
// The turn and mirror that show a picture of the orientation upright.
RotateFlipType UprightTurn(uint16_t orientation);
// A new bitmap of width x height (the sides as shown): the whole picture drawn scaled, then
// turned upright. Null when it cannot be made; *status receives why (the drawing may be the
// first call to need the picture's pixels).
GpBitmap* MakeUprightPicture(GpBitmap* picture, uint16_t orientation, INT width, INT height,
                             GpStatus* status);
