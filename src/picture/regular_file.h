// The picture file as the platform opens and reads it. One implementation per platform:
// platform/posix (descriptors) or platform/windows/kernel (file handles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RegularFile;

// Opens the file at `path` for reading without waiting on it (a FIFO or a device never holds
// the program up), then asks the opened file, not the path, what it is: a path swapped between
// a check and the opening cannot slip a FIFO in. Empty with *file set when it is a regular
// file; otherwise, with nothing left open, "cannot open it: <why>", "it is a directory, not a
// picture file" or "it is not a regular file".
std::string OpenRegularFile(const std::string& path, RegularFile** file);
// The file's size in bytes as it is now, as the opened file says; -1 when it does not say.
int64_t RegularFileSize(RegularFile* file);
// Reads up to `size` bytes into `bytes`: the number read, 0 at the end of the file, or -1 with
// *why set to the reason.
long ReadRegularFile(RegularFile* file, uint8_t* bytes, size_t size, std::string* why);
// Closes a file of OpenRegularFile.
void CloseRegularFile(RegularFile* file);
