// Where a text the program writes for its user goes on Windows: a console, a file or pipe, or
// for a program started from the desktop, a message box.
#pragma once

#include <string>

#include "platform_types.h"

// The process's own standard handle (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) when it has one;
// else the console of the process that started it, attached; else null. A desktop program
// started from a console window has no standard handles of its own.
HANDLE TextOutput(DWORD standardHandle);

// Writes UTF-8 text: as UTF-16 to a console, which would show UTF-8 bytes in its own code page,
// as the bytes themselves to a file or pipe. False when not all of it was written.
bool WriteText(HANDLE output, const std::string& text);

// Shows the text in a message box captioned with the executable's name; `icon` is one of the
// MB_ICON... styles. False when no box could be shown.
bool ShowInMessageBox(const std::string& text, UINT icon);
