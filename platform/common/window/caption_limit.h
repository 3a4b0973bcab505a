// How long a caption may be, on every window system.
#pragma once

#include <cstddef>

// The most characters a caption shows; a longer text is cut there, never inside a character.
inline constexpr size_t CaptionCharacterLimit = 127;
