// The records behind the GDI handles under Wayland, and the steps the calls share. A window DC
// owns the two shared-memory buffers the window is presented from; the memory DCs and sections
// made from it hold it too, and it goes away with the last of them.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstdint>

#include "native_window.h"
#include "platform_gdi.h"
#include "shm_file.h"

// One of the window's buffers; the compositor reads it from its commit until it releases it.
struct PresentBuffer {
  wl_buffer* Buffer = nullptr;
  uint32_t* Pixels = nullptr;
  bool Held = false;  // attached and not yet released: not to be written
};

struct WindowTarget {
  HWND__* Window = nullptr;
  wl_event_queue* Queue = nullptr;  // the buffers' release events, read on the program's thread
  ShmFile Memory;                   // both buffers, one after the other
  std::array<PresentBuffer, 2> Buffers;
  int LastPresented = -1;  // the buffer the window shows, -1 before the first present
  int Users = 0;           // window DC, memory DCs and sections that hold it
};

enum class DcKind { Window, Memory };

struct HDC__ {  // NOLINT(bugprone-reserved-identifier): the handle's own record name
  DcKind Kind = DcKind::Window;
  WindowTarget* Target = nullptr;
  HGDIOBJ__* Selected = nullptr;  // memory DC: the section (or default bitmap) selected
};

enum class ObjectKind { DefaultBitmap, Section };

struct HGDIOBJ__ {  // NOLINT(bugprone-reserved-identifier): likewise
  ObjectKind Kind = ObjectKind::Section;
  WindowTarget* Target = nullptr;
  uint32_t* Bits = nullptr;  // the caller's rows, private memory: the buffers take a copy
  int Width = 0;
  int Height = 0;
  bool BottomUp = false;  // the caller's first row is the window's last
  HDC__* SelectedInto = nullptr;
};

// What every memory DC holds before a section is selected into it; never deleted.
extern HGDIOBJ__ DefaultBitmap;

// Records why `call` failed, for LastPlatformFailure; prints nothing.
void RecordGdiFailure(const char* call, const std::string& why);

// The window's two buffers, on a queue of their own; null (recorded under `call`) when the
// shared memory cannot be had.
WindowTarget* MakeWindowTarget(const char* call, HWND__* window);
void RetainWindowTarget(WindowTarget* target);
// One holder fewer; the last one destroys the buffers.
void ReleaseWindowTarget(WindowTarget* target);

// A buffer the compositor does not hold, waited for when it holds both; -1 (recorded under
// `call`) when the connection has failed.
int TakeFreeBuffer(const char* call, WindowTarget* target);
