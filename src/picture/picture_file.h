// A picture file that the user names on the command line, read whole into memory.
#pragma once

#include <string>

#include "knobs.h"
#include "platform_imaging.h"

// Reads the regular file at `path` (taken as it is: no expansion, no search) into a new movable
// global block of exactly its size, *block, which the caller frees: the one copy of the file,
// which a stream reads in place. Empty on success; otherwise why not, in one short phrase, with
// *block null: it cannot be opened or read, it is not a regular file, it is empty, or it is
// larger than MostPictureFileBytes (said from its size, before anything is read). Its format is
// left to the imaging service.
std::string ReadPictureFile(const std::string& path, HGLOBAL* block);
