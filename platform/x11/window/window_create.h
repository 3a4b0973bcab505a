// Making the client window, step by step, on the runtime's thread.
#pragma once

#include <string>

#include "window_connection.h"

// Opens the display and creates, hints, maps and focuses a width x height window titled
// `caption`. Returns once the window is mapped and focused, or after about two seconds without
// the focus. False with *failure set (and nothing left open) when the window cannot be made.
bool CreateGraphicsWindow(WindowConnection* connection, int32_t width, int32_t height,
                          const std::string& caption, std::string* failure);

// True when an EWMH window manager runs on the connection's root window.
bool WindowManagerRunning(const WindowConnection& connection);

// Whether the window manager lists the atom in _NET_SUPPORTED, the requests it answers.
bool ManagerSupports(const WindowConnection& connection, Atom feature);
// The client window's _NET_FRAME_EXTENTS: left, right, top and bottom; false when unset or
// absurd.
bool ReadFrameExtents(const WindowConnection& connection, FrameExtents* extents);
// Asks the window manager how large its frame around the client window (not mapped yet) will
// be, and waits a moment for the answer; false when none came.
bool AskFrameExtents(const WindowConnection& connection, FrameExtents* extents);

// Under a window manager that has said how large its frame is (_NET_FRAME_EXTENTS), moves the
// window once so that the frame is centred, unless that has been done before it was mapped.
void CentreFrameOnceManaged(WindowConnection* connection);

// Under a window manager without _NET_FRAME_EXTENTS, once it has put the window in a frame of
// its own, centres the frame by its size as the server reports it, unless that has been done.
void CentreFrameByGeometryOnce(WindowConnection* connection);

// The first configure event after a move of CentreFrameByGeometryOnce (its `serial` at least
// the move's): a manager that put the frame elsewhere than asked (twm takes its border off a
// moved window's position) is asked once more, less the difference.
void CorrectFramePlacementOnce(WindowConnection* connection, unsigned long serial);

// The client area was given another size (a maximise, a resize by the window manager or
// another client): asks for its own size back, out of any maximised state, once per size given.
void KeepClientSize(WindowConnection* connection, int32_t width, int32_t height);

// Sets the caption on the window: _NET_WM_NAME in UTF-8 and WM_NAME in Latin-1, and the same
// for the icon names.
void SetWindowCaption(WindowConnection* connection, const std::string& text);

// Destroys the window and closes the connection.
void DestroyGraphicsWindow(WindowConnection* connection);
