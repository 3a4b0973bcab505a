// The program: start-up, the frame loop and shut-down, each in its fixed order.
#pragma once

#include <string>

// Runs the program on the picture file at `picturePath`, or on the embedded picture when it is
// empty, to its end. Returns only when start-up fails, with a non-zero status after
// one line on stderr; the normal ways out end the process through the window runtime.
int RunProgram(const std::string& picturePath);
