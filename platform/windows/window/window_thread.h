// The window the runtime's own thread makes (window_backend.h): its style's frame.
#pragma once

#include <cstdint>

#include "platform_types.h"

// The outer rectangle, relative to the client area's top-left corner, for a client area of
// exactly width x height in the window's style.
RECT FrameAround(int32_t width, int32_t height);
