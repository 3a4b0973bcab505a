// HACK: the X11 window system's backend and GDI subset are built for the program that carries
// both window systems under names of their own, so that the choice between them
// (window_system_choice.cpp) takes the plain ones. Included ahead of every source of those
// libraries by the build; their own sources are those of the one-window-system build.
#pragma once

#define CarriedWindowSystems X11CarriedWindowSystems
#define PrepareWindowThread X11PrepareWindowThread
#define RunWindowThread X11RunWindowThread
#define WakeWindowThread X11WakeWindowThread
#define PostStopRequest X11PostStopRequest
#define ReleaseWindowThread X11ReleaseWindowThread
#define QueryWorkArea X11QueryWorkArea
#define DesktopScale X11DesktopScale
#define GetDC X11GetDC
#define ReleaseDC X11ReleaseDC
#define CreateDIBSection X11CreateDIBSection
#define CreateCompatibleDC X11CreateCompatibleDC
#define SelectObject X11SelectObject
#define BitBlt X11BitBlt
#define GdiFlush X11GdiFlush
#define DeleteDC X11DeleteDC
#define DeleteObject X11DeleteObject
#define DefaultBitmap X11DefaultBitmap
