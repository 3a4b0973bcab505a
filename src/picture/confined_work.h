// The work from a picture file's bytes to the bitmap the program keeps, run where a decoder's
// library cannot hurt the program: the libraries are not ours, and a hostile file can make one
// take gigabytes, spin for minutes, crash or print lines of its own. One implementation per
// platform: platform/imaging (a child process with limits) or platform/common/picture (in
// process, where the platform's own imaging library decodes: Windows, the browser).
#pragma once

#include <cstddef>

#include "platform_imaging.h"

// Makes one bitmap from the picture file's bytes; null with *status saying why (Ok when there
// is nothing to make and nothing failed).
using PictureWork = GpBitmap* (*)(const BYTE* file, size_t size, void* context, GpStatus* status);

// Runs work(file, size, context, status) where the platform confines it, and returns a bitmap
// of the caller's imaging service with the pixels of the one the work made; null with *status
// and LastPlatformFailure saying why. Besides the work's own reasons: OutOfMemory for a work
// that needs more memory than decoding a picture may have, GenericError for one that runs past
// its time, crashes or writes to the standard streams. Nothing the work changes in `context`
// comes back.
GpBitmap* RunPictureWorkConfined(const BYTE* file, size_t size, PictureWork work, void* context,
                                 GpStatus* status);
