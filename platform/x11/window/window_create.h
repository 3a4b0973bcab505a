// Making the client window, step by step, on the runtime's thread.
#pragma once

#include <string>

#include "window_connection.h"

// Opens the display and creates, hints, maps and focuses a width x height window titled
// `caption`. Returns once the window is mapped and focused, or after FocusWaitMs (knobs.h)
// without the focus. False with *failure set (and nothing left open) when the window cannot be
// made.
bool CreateGraphicsWindow(WindowConnection* connection, int32_t width, int32_t height,
                          const std::string& caption, std::string* failure);

// Sets the caption on the window: _NET_WM_NAME in UTF-8 and WM_NAME in Latin-1, and the same
// for the icon names.
void SetWindowCaption(WindowConnection* connection, const std::string& text);

// Destroys the window and closes the connection.
void DestroyGraphicsWindow(WindowConnection* connection);
