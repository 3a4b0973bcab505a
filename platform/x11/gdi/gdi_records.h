// The records behind the GDI handles on Linux, and the steps the calls share.
// A window DC owns an X connection of its own; the memory DCs and sections made from it share
// that connection, which closes when the last of them is gone.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

#include "platform_gdi.h"

struct GdiConnection {
  Display* XDisplay = nullptr;
  Visual* WindowVisual = nullptr;  // checked to be 24-bit TrueColor, 0xFF0000/0xFF00/0xFF
  bool ServerIsLsbFirst = true;    // the section's bytes are B, G, R, top byte in either case
  bool MitShmUsable = false;       // the server offers MIT-SHM and runs on this machine
  int Users = 0;                   // window DC, memory DCs and sections that hold it
};

enum class DcKind { Window, Memory };

// A window DC's scale-up on the server (render_scaling.h): a pixmap of the section's size (put
// into with the window DC's GC, of the same depth), its picture with the transform and the
// window's picture.
struct RenderScaling {
  Pixmap Source = 0;
  XID SourcePicture = 0;
  XID WindowPicture = 0;
  int Width = 0;
  int Height = 0;
};

struct HDC__ {  // NOLINT(bugprone-reserved-identifier): the handle's own record name
  DcKind Kind = DcKind::Window;
  GdiConnection* Connection = nullptr;
  Window Target = 0;                // window DC: the window drawn into
  GC Gc = nullptr;                  // window DC: graphics_exposures off
  HGDIOBJ__* Selected = nullptr;    // memory DC: the section (or default bitmap) selected
  int Scale = 1;                    // window DC: device pixels per program pixel, each way
  RenderScaling* Render = nullptr;  // window DC at a scale above 1: XRender scales it up,
  bool RenderRefused = false;       // unless the server cannot; then
  HGDIOBJ__* Scaled = nullptr;      // the device-size image filled here is put
};

enum class ObjectKind { DefaultBitmap, Section };

struct HGDIOBJ__ {  // NOLINT(bugprone-reserved-identifier): likewise
  ObjectKind Kind = ObjectKind::Section;
  GdiConnection* Connection = nullptr;
  XImage* Image = nullptr;  // top-down rows; its data is the shared segment or malloc'd
  XShmSegmentInfo Shm{};
  bool UsesShm = false;
  bool TransferPending = false;      // a shared-memory put whose completion is not yet seen,
                                     // its X error trap still open
  unsigned long TransferSerial = 0;  // that put's request number
  bool PutAnswered = false;          // the server has answered that put: the memory is free
  bool ComposedAfter = false;        // it went into XRender's pixmap, the composite after it
                                     // under the same trap
  uint32_t* BottomUpBits = nullptr;  // bottom-up sections: the caller's rows, flipped at the blit
  int Width = 0;
  int Height = 0;
  HDC__* SelectedInto = nullptr;
  HDC__* ScalesFor = nullptr;  // a window DC's scaled image: the DC, its only writer
};

// What every memory DC holds before a section is selected into it; never deleted.
extern HGDIOBJ__ DefaultBitmap;

// Records why `call` failed, for LastPlatformFailure; prints nothing.
void RecordGdiFailure(const char* call, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// A connection to the window's display for drawing into it, with one user: the one the runtime
// opened for it, else a new one. Null (recorded under `call`) when the display cannot be
// reached or the window's pixel format is not ours.
GdiConnection* OpenGdiConnection(const char* call, HWND__* window);
// One more holder of the connection.
void RetainGdiConnection(GdiConnection* connection);
// One holder fewer; the last one closes the display.
void ReleaseGdiConnection(GdiConnection* connection);

// Gives the section its image: a shared-memory one when the server allows, else a plain one
// (with the platform's one warning). False (recorded) when neither can be had.
bool MakeSectionImage(HGDIOBJ__* section);
// Detaches and frees the section's image; the server has let go of the memory on return.
void DestroySectionImage(HGDIOBJ__* section);
// A section going away: GdiFlush no longer waits for it (the detach's sync covers the put).
void ForgetTransfer(HGDIOBJ__* section);
