// The embedded picture: a whole JPEG file spelled as upper-case hexadecimal digits, stored as
// constant pieces of at most 1000 characters that are generated from the file at build time.
#pragma once

#include <cstddef>
#include <string>

extern const char* const PicturePieces[];
extern const size_t PicturePieceCount;

// The pieces joined in order.
std::string BuildPictureText();
