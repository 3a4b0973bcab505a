/*
 * Joins the embedded picture's pieces in order, measuring them first so the text is allocated
 * once.
 */
#include "picture/picture_text.h"

#include <cstring>

std::string BuildPictureText() {
  size_t length = 0;
  for (size_t i = 0; i < PicturePieceCount; ++i) length += std::strlen(PicturePieces[i]);
  std::string text;
  text.reserve(length);
  for (size_t i = 0; i < PicturePieceCount; ++i) text += PicturePieces[i];
  return text;
}
