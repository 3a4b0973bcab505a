// The program: start-up, the frame loop and shut-down, each in its fixed order.
#pragma once

// Runs the program to its end. Returns only when start-up fails, with a non-zero status after
// one line on stderr; the normal ways out end the process through the window runtime.
int RunProgram();
