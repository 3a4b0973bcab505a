// The window's messages, one short handler each, on the window's thread.
#pragma once

#include "platform_types.h"

// The window procedure of the runtime's window class.
LRESULT CALLBACK HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
