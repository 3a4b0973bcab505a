// The block transfer from a section to its window: one put of the image. A plain put is copied
// into the request at once and synced to catch its errors; a shared-memory put is read by the
// server later, so it is sent as the frame's pause begins and its wait (for the completion
// event) comes only when the memory is written again, in GdiFlush, or before the next put: the
// frame's pause overlaps the server's copy, at scale 1 and into XRender's pixmap alike.
#include <algorithm>
#include <cstring>

#include "gdi_records.h"
#include "render_scaling.h"
#include "runtime_clock.h"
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

// The last put waits in Xlib's buffer for the frame's pause (every wait for an answer sends it
// sooner): sent at once, the server's copy would run in the program's place.
void SendAtPause(Display* display) {
  SendBeforeNextPause([](void* connection) { XFlush(static_cast<Display*>(connection)); }, display);
}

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

// Reads until the server has answered the section's last shared-memory put, with its
// completion event or its error: the section's memory is then free. No round trip, which would
// wait for the composite that follows a put into XRender's pixmap too.
void AwaitPut(HGDIOBJ__* section) {
  if (section->PutAnswered) return;
  Display* display = section->Connection->XDisplay;
  AwaitRequestAnswered(display, section->TransferSerial);
  XEvent event;
  XCheckIfEvent(display, &event, IsCompletion, nullptr);  // in the queue by now, unless it failed
  section->PutAnswered = true;
}

// Ends the trap of the section's last shared-memory put, still open: the put's X error
// (recorded here, a frame late) or, after a put into XRender's pixmap, the composite's (a round
// trip, as the server must be done with the composite), else Success.
int WaitForTransfer(HGDIOBJ__* section) {
  if (section == nullptr || !section->TransferPending) return Success;
  AwaitPut(section);
  section->TransferPending = false;
  PendingSection = nullptr;
  Display* display = section->Connection->XDisplay;
  return RecordBlitError(display, EndXErrorTrap(display));
}

}  // namespace

// A put of a window DC's scaled image leaves the section free: its pixels are copied already.
// The wait comes before the scaled image is filled again, so the server's copy overlaps the
// next frame's clear and step. After a put into XRender's pixmap the section is free once the
// put is answered; the trap stays open over the composite until the next BitBlt, so that the
// composite's error (a window gone) is the blit's too, and nothing here waits for its pass.
BOOL GdiFlush() {
  if (PendingSection == nullptr || PendingSection->ScalesFor != nullptr) return TRUE;
  if (PendingSection->ComposedAfter) {
    AwaitPut(PendingSection);
    return TRUE;
  }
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
    image->TransferSerial = NextRequest(display);
    XShmPutImage(display, drawable, gc, image->Image, rect.SourceX, rect.SourceY, rect.X, rect.Y,
                 rect.Width, rect.Height, True);
    SendAtPause(display);
    image->TransferPending = true;
    image->PutAnswered = false;
    image->ComposedAfter = false;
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

// Into the pixmap at the section's own place, then XRender scales it into the window. A
// shared-memory put is waited for, as at scale 1, only when the section is written again
// (GdiFlush before the next clear), so that the server's copy overlaps the frame's pause; its
// completion comes before the composite's pass, which nothing waits for. (A pixmap over shared
// memory, copied into on the program's side, measured no faster.)
BOOL PutRenderScaled(HDC target, HGDIOBJ__* section, const BlitRect& rect) {
  const BlitRect atSource{rect.SourceX, rect.SourceY, rect.Width,
                          rect.Height,  rect.SourceX, rect.SourceY};
  if (PutImage(target, target->Render->Source, target->Gc, section, atSource) == FALSE) {
    return FALSE;
  }
  CompositeScaled(target, rect.X, rect.Y, rect.Width, rect.Height, rect.SourceX, rect.SourceY);
  SendAtPause(target->Connection->XDisplay);
  section->ComposedAfter = section->TransferPending;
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
