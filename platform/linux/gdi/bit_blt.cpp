// The block transfer from a section to its window: one put of the image, then a sync, because
// the caller writes the section again right after (the server reads shared memory late).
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

}  // namespace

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
  if (section->BottomUpBits != nullptr) CopyBottomUpRows(section, rect);
  GdiConnection* connection = target->Connection;
  ClearGdiError(connection);
  if (section->UsesShm) {
    XShmPutImage(connection->XDisplay, target->Target, target->Gc, section->Image, rect.SourceX,
                 rect.SourceY, rect.X, rect.Y, rect.Width, rect.Height, False);
  } else {
    XPutImage(connection->XDisplay, target->Target, target->Gc, section->Image, rect.SourceX,
              rect.SourceY, rect.X, rect.Y, rect.Width, rect.Height);
  }
  int error = SyncGdiConnection(connection);
  if (error == Success) return TRUE;
  if (!target->ReportedBlitError) {
    ReportGdiProblem("BitBlt", "the X server refused the copy (X error %d)", error);
    target->ReportedBlitError = true;
  }
  return FALSE;
}
