// The block transfer from a section to its window: the rectangle copied into a buffer the
// compositor does not hold, then attached, damaged and committed. Two buffers take turns, so
// the compositor reads one while the next frame is copied into the other, and at most one frame
// waits beyond the one shown; the pace is the program's own, not the compositor's frame clock.
// The commit is sent as the frame's pause begins.
#include <algorithm>
#include <cstring>

#include "gdi_records.h"
#include "runtime_clock.h"

namespace {

struct BlitRect {
  int X, Y, Width, Height, SourceX, SourceY;
};

// Keeps the part of the rectangle that lies inside both the section and the window; false when
// nothing is left.
bool ClipRect(const HGDIOBJ__* section, const HWND__* window, BlitRect* rect) {
  auto clipStart = [](int* target, int* source, int* length) {
    int shift = std::max(-*target, -*source);
    if (shift > 0) {
      *target += shift;
      *source += shift;
      *length -= shift;
    }
  };
  clipStart(&rect->X, &rect->SourceX, &rect->Width);
  clipStart(&rect->Y, &rect->SourceY, &rect->Height);
  rect->Width = std::min({rect->Width, section->Width - rect->SourceX, window->Width - rect->X});
  rect->Height =
      std::min({rect->Height, section->Height - rect->SourceY, window->Height - rect->Y});
  return rect->Width > 0 && rect->Height > 0;
}

// The section's rows into the buffer, turned round for a bottom-up section.
void CopyRows(const HGDIOBJ__* section, const BlitRect& rect, uint32_t* pixels, int stride) {
  const size_t bytes = static_cast<size_t>(rect.Width) * sizeof(uint32_t);
  for (int row = 0; row < rect.Height; ++row) {
    int sourceRow = rect.SourceY + row;
    if (section->BottomUp) sourceRow = section->Height - 1 - sourceRow;
    const uint32_t* from =
        section->Bits + static_cast<size_t>(sourceRow) * section->Width + rect.SourceX;
    std::memcpy(pixels + static_cast<size_t>(rect.Y + row) * stride + rect.X, from, bytes);
  }
}

bool CoversWindow(const BlitRect& rect, const HWND__* window) {
  return rect.X == 0 && rect.Y == 0 && rect.Width == window->Width && rect.Height == window->Height;
}

}  // namespace

// The section is private memory and BitBlt copies it out before it returns.
BOOL GdiFlush() { return TRUE; }

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation) {
  if (target == nullptr || source == nullptr || target->Kind != DcKind::Window ||
      source->Kind != DcKind::Memory || operation != SRCCOPY) {
    return FALSE;
  }
  HGDIOBJ__* section = source->Selected;
  if (section->Kind != ObjectKind::Section || section->Target != target->Target) return FALSE;
  WindowTarget* window = target->Target;
  HWND__* native = window->Window;
  BlitRect rect{x, y, width, height, sourceX, sourceY};
  if (!ClipRect(section, native, &rect)) return TRUE;
  int index = TakeFreeBuffer("BitBlt", window);
  if (index < 0) return FALSE;
  PresentBuffer& buffer = window->Buffers[index];
  // The rest of the window is what it showed last.
  if (!CoversWindow(rect, native) && window->LastPresented >= 0) {
    std::memcpy(buffer.Pixels, window->Buffers[window->LastPresented].Pixels,
                static_cast<size_t>(native->Width) * native->Height * sizeof(uint32_t));
  }
  CopyRows(section, rect, buffer.Pixels, native->Width);
  wl_surface_attach(native->Surface, buffer.Buffer, 0, 0);
  wl_surface_damage_buffer(native->Surface, rect.X, rect.Y, rect.Width, rect.Height);
  wl_surface_commit(native->Surface);
  buffer.Held = true;
  window->LastPresented = index;
  // The commit waits in the display's buffer for the frame's pause (every wait for the compositor
  // sends it sooner): sent at once, the compositor's work on it would run in the program's place.
  SendBeforeNextPause([](void* display) { wl_display_flush(static_cast<wl_display*>(display)); },
                      native->Display);
  return TRUE;
}
