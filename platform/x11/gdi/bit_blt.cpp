// The block transfer from a section to its window: one put of the image. A plain put is copied
// into the request at once and synced to catch its errors; a shared-memory put is read by the
// server later, so its wait (for the completion event) comes only when the memory is written
// again, in GdiFlush, or before the next put: the frame's pause overlaps the server's copy.
#include <algorithm>
#include <cstring>

#include "gdi_records.h"
#include "render_scaling.h"
#include "scaled_blit.h"
#include "x11_errors.h"

namespace {

struct BlitRect {
  int X, Y, Width, Height, SourceX, SourceY;
};

// Keeps the part of the rectangle that lies inside the section; false when nothing is left.
bool ClipToSection(const HGDIOBJ__* section, BlitRect* rect) {
  if (rect->SourceX < 0) {
    rect->X -= rect->SourceX;
    rect->Width += rect->SourceX;
    rect->SourceX = 0;
  }
  if (rect->SourceY < 0) {
    rect->Y -= rect->SourceY;
    rect->Height += rect->SourceY;
    rect->SourceY = 0;
  }
  rect->Width = std::min(rect->Width, section->Width - rect->SourceX);
  rect->Height = std::min(rect->Height, section->Height - rect->SourceY);
  return rect->Width > 0 && rect->Height > 0;
}

// Bottom-up sections: the image row r comes from the caller's row Height - 1 - r.
void CopyBottomUpRows(HGDIOBJ__* section, const BlitRect& rect) {
  auto* image = reinterpret_cast<uint32_t*>(section->Image->data);
  size_t bytes = static_cast<size_t>(rect.Width) * sizeof(uint32_t);
  for (int row = rect.SourceY; row < rect.SourceY + rect.Height; ++row) {
    const uint32_t* from =
        section->BottomUpBits + static_cast<size_t>(section->Height - 1 - row) * section->Width;
    std::memcpy(image + static_cast<size_t>(row) * section->Width + rect.SourceX,
                from + rect.SourceX, bytes);
  }
}

// The section whose shared-memory put may still be running; one program thread blits.
HGDIOBJ__* PendingSection = nullptr;

Bool IsCompletion(Display* display, XEvent* event, XPointer) {
  return event->type == XShmGetEventBase(display) + ShmCompletion ? True : False;
}

// A put's X error is recorded for LastPlatformFailure; the caller gets FALSE.
int RecordBlitError(Display* display, int error) {
  if (error != Success) {
    RecordGdiFailure("BitBlt", "the X server refused the copy: %s",
                     XErrorText(display, error).c_str());
  }
  return error;
}

// Waits for the section's last shared-memory put, whose error trap is still open: its
// completion event when it has come in already (the server has then answered the put, and the
// trap ends without a round trip), else a sync, after which the event is queued (or the put
// failed with an error, recorded here, a frame late). Returns the put's X error or Success.
int WaitForTransfer(HGDIOBJ__* section) {
  if (section == nullptr || !section->TransferPending) return Success;
  section->TransferPending = false;
  PendingSection = nullptr;
  Display* display = section->Connection->XDisplay;
  XEvent event;
  bool completed = XCheckIfEvent(display, &event, IsCompletion, nullptr) == True;
  int error = EndXErrorTrap(display);
  if (!completed) XCheckIfEvent(display, &event, IsCompletion, nullptr);
  return RecordBlitError(display, error);
}

}  // namespace

// A put of a window DC's scaled image leaves the section free: its pixels are copied already.
// The wait comes before the scaled image is filled again, so the server's copy overlaps the
// next frame's clear and step.
BOOL GdiFlush() {
  if (PendingSection != nullptr && PendingSection->ScalesFor != nullptr) return TRUE;
  return WaitForTransfer(PendingSection) == Success ? TRUE : FALSE;
}

void ForgetTransfer(HGDIOBJ__* section) {
  if (PendingSection == section) PendingSection = nullptr;
  if (section->TransferPending) EndXErrorTrap(section->Connection->XDisplay);
  section->TransferPending = false;
}

namespace {

// Puts the rectangle of the image into the drawable, the image's pending put waited for. A
// shared-memory put's trap stays open until the put is waited for.
BOOL PutImage(HDC target, Drawable drawable, GC gc, HGDIOBJ__* image, const BlitRect& rect) {
  Display* display = target->Connection->XDisplay;
  BeginXErrorTrap(display);
  if (image->UsesShm) {
    XShmPutImage(display, drawable, gc, image->Image, rect.SourceX, rect.SourceY, rect.X, rect.Y,
                 rect.Width, rect.Height, True);
    XFlush(display);
    image->TransferPending = true;
    PendingSection = image;
    return TRUE;
  }
  XPutImage(display, drawable, gc, image->Image, rect.SourceX, rect.SourceY, rect.X, rect.Y,
            rect.Width, rect.Height);
  return RecordBlitError(display, EndXErrorTrap(display)) == Success ? TRUE : FALSE;
}

// The section's rectangle made scale x scale into the window DC's image of device pixels, and
// that put.
BOOL PutScaled(HDC target, const HGDIOBJ__* section, const BlitRect& rect) {
  HGDIOBJ__* scaled = ScaledImageFor(target, section);
  if (scaled == nullptr) return FALSE;
  const int scale = target->Scale;
  const auto* from = reinterpret_cast<const uint32_t*>(section->Image->data);
  auto* to = reinterpret_cast<uint32_t*>(scaled->Image->data);
  ScaleRowsUp(from + static_cast<size_t>(rect.SourceY) * section->Width + rect.SourceX,
              static_cast<size_t>(section->Width),
              to + static_cast<size_t>(rect.SourceY) * scale * scaled->Width + rect.SourceX * scale,
              static_cast<size_t>(scaled->Width), rect.Width, rect.Height, scale);
  return PutImage(target, target->Target, target->Gc, scaled,
                  {rect.X * scale, rect.Y * scale, rect.Width * scale, rect.Height * scale,
                   rect.SourceX * scale, rect.SourceY * scale});
}

// Into the pixmap at the section's own place, waited for, then XRender scales it into the
// window. The put is waited for at once, so that the section is free and nothing waits for
// the server's scaling pass: it overlaps the program's next frame. (A pixmap over shared
// memory, copied into on the program's side, measured no faster.)
BOOL PutRenderScaled(HDC target, const HGDIOBJ__* section, const BlitRect& rect) {
  Display* display = target->Connection->XDisplay;
  const RenderScaling* render = target->Render;
  BeginXErrorTrap(display);
  if (section->UsesShm) {
    XShmPutImage(display, render->Source, target->Gc, section->Image, rect.SourceX, rect.SourceY,
                 rect.SourceX, rect.SourceY, rect.Width, rect.Height, False);
  } else {
    XPutImage(display, render->Source, target->Gc, section->Image, rect.SourceX, rect.SourceY,
              rect.SourceX, rect.SourceY, rect.Width, rect.Height);
  }
  if (RecordBlitError(display, EndXErrorTrap(display)) != Success) return FALSE;
  CompositeScaled(target, rect.X, rect.Y, rect.Width, rect.Height, rect.SourceX, rect.SourceY);
  XFlush(display);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation) {
  if (target == nullptr || source == nullptr || target->Kind != DcKind::Window ||
      source->Kind != DcKind::Memory || operation != SRCCOPY) {
    return FALSE;
  }
  HGDIOBJ__* section = source->Selected;
  if (section->Kind != ObjectKind::Section || section->Connection != target->Connection) {
    return FALSE;
  }
  BlitRect rect{x, y, width, height, sourceX, sourceY};
  if (!ClipToSection(section, &rect)) return TRUE;
  WaitForTransfer(PendingSection);
  if (section->BottomUpBits != nullptr) CopyBottomUpRows(section, rect);
  if (target->Scale == 1) return PutImage(target, target->Target, target->Gc, section, rect);
  if (!ReadyRenderScaling(target, section)) return PutScaled(target, section, rect);
  return PutRenderScaled(target, section, rect);
}
