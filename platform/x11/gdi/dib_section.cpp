// 32-bit device-independent sections whose pixels the caller writes directly.
#include <cstdlib>

#include "gdi_records.h"

namespace {

// X requests carry sizes in 16 bits; this also keeps width * height * 4 well inside an int.
constexpr LONG MaxSectionSide = 32767;

// The header fields a section needs, checked before anything is allocated.
bool CheckSectionRequest(const BITMAPINFO* info, UINT usage, HANDLE section, DWORD offset) {
  const char* call = "CreateDIBSection";
  if (info == nullptr) {
    RecordGdiFailure(call, "no bitmap header given");
    return false;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // A longer header passes, since it begins with these same fields; a shorter one could put the
  // fields read below outside the caller's memory.
  if (header.biSize < sizeof(BITMAPINFOHEADER)) {
    RecordGdiFailure(call, "header size %u is smaller than a BITMAPINFOHEADER", header.biSize);
    return false;
  }
  if (usage != DIB_RGB_COLORS || section != nullptr || offset != 0) {
    RecordGdiFailure(call, "only DIB_RGB_COLORS in private memory is supported");
    return false;
  }
  if (header.biPlanes != 1 || header.biBitCount != 32 || header.biCompression != BI_RGB) {
    RecordGdiFailure(call,
                     "%u plane(s), %u bits per pixel, compression %u: only 1 plane, 32 bits per "
                     "pixel, BI_RGB is supported",
                     header.biPlanes, header.biBitCount, header.biCompression);
    return false;
  }
  // Zero is refused both ways, and only the height may be negative: its sign gives the row order,
  // so 800 x -600 passes as 600 top-down rows.
  if (header.biWidth <= 0 || header.biWidth > MaxSectionSide || header.biHeight == 0 ||
      header.biHeight < -MaxSectionSide || header.biHeight > MaxSectionSide) {
    RecordGdiFailure(call, "size %d x %d is outside 1 to %d each way", header.biWidth,
                     header.biHeight, MaxSectionSide);
    return false;
  }
  return true;
}

}  // namespace

HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset) {
  // Cleared before the first check, so that each failing return leaves the caller a null pointer
  // rather than a stale one.
  if (bits != nullptr) *bits = nullptr;
  if (context == nullptr) {
    RecordGdiFailure("CreateDIBSection", "no device context given");
    return nullptr;
  }
  if (!CheckSectionRequest(info, usage, section, offset)) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  auto* made = new HGDIOBJ__;
  made->Kind = ObjectKind::Section;
  made->Connection = context->Connection;
  made->Width = header.biWidth;
  made->Height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // The zeroed rows start out black. For a top-down section BottomUpBits stays null, which is how
  // BitBlt knows there are no rows to turn round.
  if (header.biHeight > 0) {
    // Bottom-up: the caller's first row is the window's last; the blit turns the rows round.
    made->BottomUpBits = static_cast<uint32_t*>(
        std::calloc(static_cast<size_t>(made->Width) * made->Height, sizeof(uint32_t)));
    if (made->BottomUpBits == nullptr) {
      RecordGdiFailure("CreateDIBSection", "out of memory for %d x %d pixels", made->Width,
                       made->Height);
      delete made;
      return nullptr;
    }
  }
  // The connection has no new user yet, so a failure here has only the record and its rows to
  // undo; for a top-down section the free gets null and does nothing.
  if (!MakeSectionImage(made)) {
    std::free(made->BottomUpBits);
    delete made;
    return nullptr;
  }
  // Counted once nothing more can fail. DeleteObject gives this hold back, so the section may
  // outlive the DC it was made from.
  RetainGdiConnection(made->Connection);
  if (bits != nullptr) {
    *bits = made->BottomUpBits != nullptr ? static_cast<void*>(made->BottomUpBits)
                                          : static_cast<void*>(made->Image->data);
  }
  return made;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object == nullptr) return FALSE;
  // SelectObject hands this static object out as the previous selection, so callers may well pass
  // it here; it was never allocated and must not reach the delete below.
  if (object->Kind == ObjectKind::DefaultBitmap) return TRUE;  // stock objects stay
  // Its memory DC still points at it through Selected; another object must be selected there, or
  // the DC deleted, first.
  if (object->SelectedInto != nullptr) {
    RecordGdiFailure("DeleteObject", "the section is still selected into a memory DC");
    return FALSE;
  }
  // The image goes while the section still holds its connection: the release below may close the
  // display and delete the connection's record.
  DestroySectionImage(object);
  std::free(object->BottomUpBits);
  ReleaseGdiConnection(object->Connection);
  delete object;
  return TRUE;
}
