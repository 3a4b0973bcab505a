// The program: start-up, the frame loop and shut-down, each in its fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "knobs.h"

// Runs the program on the picture file at `picturePath`, or on the embedded picture when it is
// empty, scaled down to fit the screen unless `actualSize`, and ends the process through
// EndProgram: with status 0 after Esc or the close request, with status 1 after one line on
// stderr when start-up fails.
[[noreturn]] void RunProgram(const std::string& picturePath, bool actualSize);
