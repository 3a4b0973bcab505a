// Opening a file by its name as the program holds it, UTF-8. One implementation per platform
// is linked in: platform/linux/kernel or platform/windows/window.
#pragma once

#include <cstdio>
#include <string>

// Opens the file for reading in binary, as fopen(name, "rb") does; null with errno set when it
// cannot. On Windows the name is converted to UTF-16, so that any name opens.
std::FILE* OpenFileForReading(const std::string& name);
