// The window manager's side of the client window: whether one runs and what it answers, the
// frame it draws, the frame centred on the monitor (and moved again where the manager put it
// elsewhere), and the client area's own size asked back when the manager gives it another.
#pragma once

#include <array>
#include <cstdint>

#include "window_connection.h"

// The source indication of _NET_ACTIVE_WINDOW and _NET_WM_STATE requests: a normal application
// asking for itself.
inline constexpr long ActivationFromApplication = 1;

// Sends the window manager a client message of `type` about the client window, with `data` as
// its four longs: to the root, where EWMH managers listen for them. Not flushed.
void SendManagerMessage(const WindowConnection& connection, Atom type,
                        const std::array<long, 4>& data);

// Tells the window manager the window's fixed size (the least and the largest both that size)
// and its position, connection.Origin.
void SetSizeHints(const WindowConnection& connection);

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

// Before the client window is mapped, so that it appears where it belongs: under a window
// manager that answers a frame-extents request, moves the window so that its frame is centred.
void CentreFrameBeforeMapping(WindowConnection* connection);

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

// The client area was given another size (a maximise, full screen, a resize by the window
// manager or another client): asks for its own size back, out of any maximised or full-screen
// state, once per size given.
void KeepClientSize(WindowConnection* connection, int32_t width, int32_t height);
