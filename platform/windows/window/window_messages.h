// The window's messages, one short handler each, on the window's thread.
#pragma once

#include "platform_types.h"

// What the program's thread posts to the window: a new caption waits in SharedRuntime(); the
// stop destroys the window and ends the window's thread.
inline constexpr UINT CaptionRequest = WM_APP + 1;
inline constexpr UINT StopRequest = WM_APP + 2;

// The window procedure of the runtime's window class.
LRESULT CALLBACK HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
