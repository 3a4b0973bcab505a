// Making the client window, step by step, on the runtime's thread.
#pragma once

#include <string>

#include "runtime_state.h"

// Opens the display and creates, hints, maps and focuses a width x height window titled
// `caption`. Returns once the window is mapped and focused, or after about two seconds without
// the focus. False with *failure set (and nothing left open) when the window cannot be made.
bool CreateGraphicsWindow(WindowConnection* connection, int32_t width, int32_t height,
                          const std::string& caption, std::string* failure);

// True when an EWMH window manager runs on the connection's root window.
bool WindowManagerRunning(const WindowConnection& connection);
// The client window's _NET_FRAME_EXTENTS: left, right, top and bottom; false when unset or
// absurd.
bool ReadFrameExtents(const WindowConnection& connection, FrameExtents* extents);
// Asks the window manager how large its frame around the client window (not mapped yet) will
// be, and waits a moment for the answer; false when none came.
bool AskFrameExtents(const WindowConnection& connection, FrameExtents* extents);

// Under a window manager that has said how large its frame is (_NET_FRAME_EXTENTS), moves the
// window once so that the frame is centred, unless that has been done before it was mapped.
void CentreFrameOnceManaged(WindowConnection* connection);

// Sets the caption on the window: _NET_WM_NAME in UTF-8 and WM_NAME in Latin-1, and the same
// for the icon names.
void SetWindowCaption(WindowConnection* connection, const std::string& text);

// Destroys the window and closes the connection.
void DestroyGraphicsWindow(WindowConnection* connection);
