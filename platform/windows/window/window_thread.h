// The window the runtime's own thread makes (window_backend.h): its style's frame.
#pragma once

#include <cstdint>

#include "platform_types.h"

// The outer rectangle, relative to the client area's top-left corner, for a client area of
// exactly width x height in the window's style.
RECT FrameAround(int32_t width, int32_t height);

// The outer top-left corner that centres the width x height client area on the monitor (halves
// rounded down). Along an axis where the window, `frame` (FrameAround's) included, would then
// cross the work area's edge (the taskbar's), the whole window is centred on the work area
// instead; one larger than that starts at its top-left edge, so that the caption bar stays on
// the screen.
POINT PlaceFrameOn(const RECT& monitor, const RECT& work, const RECT& frame, int32_t width,
                   int32_t height);
