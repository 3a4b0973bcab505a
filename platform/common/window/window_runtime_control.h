// What EndProgram does before it ends the process, on its own: for tests that open and close
// windows within one process.
#pragma once

#include <string>

// The window system SelectWindowSystem named, empty when none: for a backend that chooses.
std::string RequestedWindowSystem();

// Stops the runtime's thread, destroys the window and releases what it held; the handle turns
// null. Does nothing when no window is open.
void CloseGraphicsWindow();
