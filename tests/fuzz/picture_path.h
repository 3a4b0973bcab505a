// What the fuzz targets share: the rest of the picture path after decoding, with the checks
// that must hold for any bytes, and the clean-up that lets one process run many pictures.
#pragma once

#include <vector>

#include "platform_imaging.h"

// Starts the imaging service once for the whole fuzzing process.
void StartImagingOnce();
// The global blocks alive now, to compare with after a run.
std::vector<HGLOBAL> BlocksAliveNow();
// Frees the blocks allocated since `before`: the decoder keeps its block on purpose until the
// process ends, and a fuzzing process decodes millions of pictures.
void FreeBlocksSince(const std::vector<HGLOBAL>& before);
// Makes the working picture from the decoded one as the driver does, reads its pixels as the
// seeding does (a sample of them for a large picture), and releases both. Traps when a size,
// a count or a pixel read breaks what the program relies on.
void RunWorkingPicture(GpBitmap* decodedPicture);
