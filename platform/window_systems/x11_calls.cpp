// The X11 window system's table. Built with x11_names.h ahead of it, so that each call's name
// here is the X11 backend's own.
#include "window/graphics_window.h"
#include "window_system.h"

const WindowSystemCalls X11Calls = {
    "x11",
    PrepareWindowThread,
    RunWindowThread,
    WakeWindowThread,
    PostStopRequest,
    ReleaseWindowThread,
    QueryWorkArea,
    DesktopScale,
    GetDC,
    ReleaseDC,
    CreateDIBSection,
    CreateCompatibleDC,
    SelectObject,
    BitBlt,
    GdiFlush,
    DeleteDC,
    DeleteObject,
};
