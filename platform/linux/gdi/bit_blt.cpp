// The block transfer from a section to its window: one put of the image. A plain put is copied
// into the request at once and synced to catch its errors; a shared-memory put is read by the
// server later, so its wait (for the completion event) comes only when the memory is written
// again, in GdiFlush, or before the next put: the frame's pause overlaps the server's copy.
#include <algorithm>
#include <cstring>

#include "gdi_records.h"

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
    const uint32_t* from = section->BottomUpBits +
                           static_cast<size_t>(section->Height - 1 - row) * section->Width;
    std::memcpy(image + static_cast<size_t>(row) * section->Width + rect.SourceX,
                from + rect.SourceX, bytes);
  }
}

// The section whose shared-memory put may still be running; one program thread blits.
HGDIOBJ__* PendingSection = nullptr;

Bool IsCompletion(Display* display, XEvent* event, XPointer) {
  return event->type == XShmGetEventBase(display) + ShmCompletion ? True : False;
}

void ReportBlitError(bool* reported, int error) {
  if (error == Success || *reported) return;
  ReportGdiProblem("BitBlt", "the X server refused the copy (X error %d)", error);
  *reported = true;
}

// Waits for the section's last shared-memory put: its completion event when it has come in
// already, else a sync, after which the event is queued (or the put failed with an error,
// reported here, a frame late). Returns the put's X error or Success.
int WaitForTransfer(HGDIOBJ__* section) {
  if (section == nullptr || !section->TransferPending) return Success;
  section->TransferPending = false;
  PendingSection = nullptr;
  GdiConnection* connection = section->Connection;
  XEvent event;
  if (XCheckIfEvent(connection->XDisplay, &event, IsCompletion, nullptr) == False) {
    SyncGdiConnection(connection);
    XCheckIfEvent(connection->XDisplay, &event, IsCompletion, nullptr);
  }
  ReportBlitError(&section->ReportedTransferError, connection->LastErrorCode);
  return connection->LastErrorCode;
}

}  // namespace

BOOL GdiFlush() {
  return WaitForTransfer(PendingSection) == Success ? TRUE : FALSE;
}

void ForgetTransfer(HGDIOBJ__* section) {
  if (PendingSection == section) PendingSection = nullptr;
  section->TransferPending = false;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation) {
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
  GdiConnection* connection = target->Connection;
  ClearGdiError(connection);
  if (section->UsesShm) {
    XShmPutImage(connection->XDisplay, target->Target, target->Gc, section->Image, rect.SourceX,
                 rect.SourceY, rect.X, rect.Y, rect.Width, rect.Height, True);
    XFlush(connection->XDisplay);
    section->TransferPending = true;
    PendingSection = section;
    return TRUE;
  }
  XPutImage(connection->XDisplay, target->Target, target->Gc, section->Image, rect.SourceX,
            rect.SourceY, rect.X, rect.Y, rect.Width, rect.Height);
  int error = SyncGdiConnection(connection);
  ReportBlitError(&target->ReportedBlitError, error);
  return error == Success ? TRUE : FALSE;
}
