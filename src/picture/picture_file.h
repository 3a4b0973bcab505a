// A picture file that the user names on the command line, read whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "knobs.h"

// Reads the regular file at `path` (taken as it is: no expansion, no search) into *bytes.
// Empty on success; otherwise why not, in one short phrase: it cannot be opened or read, it is
// not a regular file, it is empty or larger than MostPictureFileBytes. Its format is left to
// the imaging service.
std::string ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes);
