// Where a failure is shown on Linux: stderr, which a desktop's launcher also collects.
#include <cstdio>

#include "window/graphics_window.h"

void ShowFailureLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
