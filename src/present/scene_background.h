// The colour behind the particles.
#pragma once

#include <cstdint>

// Every byte of a cleared pixel holds it: a dark grey.
inline constexpr uint8_t kBackgroundByte = 0x40;
