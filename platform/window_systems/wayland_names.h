// HACK: the Wayland window system's backend and GDI subset are built for the program that carries
// both window systems under names of their own, so that the choice between them
// (window_system_choice.cpp) takes the plain ones. Included ahead of every source of those
// libraries by the build; their own sources are those of the one-window-system build.
#pragma once

#define CarriedWindowSystems WaylandCarriedWindowSystems
#define PrepareWindowThread WaylandPrepareWindowThread
#define RunWindowThread WaylandRunWindowThread
#define WakeWindowThread WaylandWakeWindowThread
#define PostStopRequest WaylandPostStopRequest
#define ReleaseWindowThread WaylandReleaseWindowThread
#define QueryWorkArea WaylandQueryWorkArea
#define DesktopScale WaylandDesktopScale
#define GetDC WaylandGetDC
#define ReleaseDC WaylandReleaseDC
#define CreateDIBSection WaylandCreateDIBSection
#define CreateCompatibleDC WaylandCreateCompatibleDC
#define SelectObject WaylandSelectObject
#define BitBlt WaylandBitBlt
#define GdiFlush WaylandGdiFlush
#define DeleteDC WaylandDeleteDC
#define DeleteObject WaylandDeleteObject
#define DefaultBitmap WaylandDefaultBitmap
