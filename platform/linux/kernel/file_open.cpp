// On Linux a file's name is its bytes: the UTF-8 name goes to fopen as it is.
#include "window/file_open.h"

std::FILE* OpenFileForReading(const std::string& name) { return std::fopen(name.c_str(), "rb"); }
