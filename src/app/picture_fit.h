// How large a picture is shown: scaled down, when its window would not fit the screen's work
// area, before the working picture is made from it; and the least window a picture gets.
#pragma once

#include <cstdint>

#include "knobs.h"

struct PictureSides {
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// The size to draw a width x height picture (as shown) at before it is halved, so that its
// window (3.5 x and 2.5 x the half-size copy) fits a room of client area: the picture's own
// size when that window fits, when the room is unknown (a side 0) or for the actual size; else
// scaled down, aspect kept, with even sides (the halving loses nothing) of at least 2, and as
// large as fits.
PictureSides FitPicture(PictureSides picture, PictureSides room, bool actualSize);

// The window's client area for a working picture: 3.5 x and 2.5 x its sides (rounded half to
// even), but at least the least client area.
PictureSides ClientAreaFor(float pictureWidth, float pictureHeight);
