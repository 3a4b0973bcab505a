// Turns the picture text back into the file's bytes and has the imaging service decode them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform_imaging.h"

// The decoded image, owned by the caller; null when the imaging service refuses the bytes. A
// service that decodes the pixels only when they are first needed refuses damaged data then
// (MakeWorkingPicture's drawing says so). The memory block behind the stream is never freed:
// it lives until the process ends. When asked, *status receives the imaging service's reason
// (OutOfMemory: a picture too large to hold).
GpBitmap* DecodePictureText(const std::string& text, GpStatus* status = nullptr);
// The picture file's bytes the text spells, two digits a byte (a lone last digit a byte alone).
std::vector<BYTE> PictureBytesOfText(const std::string& text);
// The second half of DecodePictureText, for the bytes of a picture file however they were
// obtained: copied into a new memory block that is kept alike, and decoded through a stream
// over it.
GpBitmap* DecodePictureBytes(const BYTE* bytes, size_t byteCount, GpStatus* status = nullptr);
// The last steps alone, for a file read straight into a block of its own: decoded through a
// stream over the block, which is not copied. The block must outlive the decoded image (the
// imaging service may read its pixels from it only when they are first needed).
GpBitmap* DecodePictureBlock(HGLOBAL pictureBlock, GpStatus* status = nullptr);
