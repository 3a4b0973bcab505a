// The program's icon for its window, made at build time from the embedded picture: for each
// size its width, its height and its pixels as 0xAARRGGBB, top row first, as _NET_WM_ICON and
// its likes take it.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint32_t WindowIconCardinals[];
extern const size_t WindowIconCardinalCount;
