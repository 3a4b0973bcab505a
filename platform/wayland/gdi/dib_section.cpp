// 32-bit device-independent sections whose pixels the caller writes directly: private memory,
// copied into a free buffer of the window at each blit, so the caller never waits for the
// compositor before writing.
#include <cstdlib>
#include <string>

#include "gdi_records.h"

namespace {

// Far beyond any output; keeps width * height * 4 well inside an int32_t, as wl_shm counts.
constexpr LONG MaxSectionSide = 16384;

// Why the header cannot make a section; empty when it can.
std::string SectionRequestProblem(const BITMAPINFO* info, UINT usage, HANDLE section,
                                  DWORD offset) {
  if (info == nullptr) return "no bitmap header given";
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER)) {
    return "header size " + std::to_string(header.biSize) + " is smaller than a BITMAPINFOHEADER";
  }
  if (usage != DIB_RGB_COLORS || section != nullptr || offset != 0) {
    return "only DIB_RGB_COLORS in private memory is supported";
  }
  if (header.biPlanes != 1 || header.biBitCount != 32 || header.biCompression != BI_RGB) {
    return std::to_string(header.biPlanes) + " plane(s), " + std::to_string(header.biBitCount) +
           " bits per pixel, compression " + std::to_string(header.biCompression) +
           ": only 1 plane, 32 bits per pixel, BI_RGB is supported";
  }
  if (header.biWidth <= 0 || header.biWidth > MaxSectionSide || header.biHeight == 0 ||
      header.biHeight < -MaxSectionSide || header.biHeight > MaxSectionSide) {
    return "size " + std::to_string(header.biWidth) + " x " + std::to_string(header.biHeight) +
           " is outside 1 to " + std::to_string(MaxSectionSide) + " each way";
  }
  return {};
}

}  // namespace

HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset) {
  if (bits != nullptr) *bits = nullptr;
  if (context == nullptr) {
    RecordGdiFailure("CreateDIBSection", "no device context given");
    return nullptr;
  }
  if (std::string problem = SectionRequestProblem(info, usage, section, offset); !problem.empty()) {
    RecordGdiFailure("CreateDIBSection", problem);
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  auto* made = new HGDIOBJ__;
  made->Target = context->Target;
  made->Width = header.biWidth;
  made->BottomUp = header.biHeight > 0;
  made->Height = made->BottomUp ? header.biHeight : -header.biHeight;
  made->Bits = static_cast<uint32_t*>(
      std::calloc(static_cast<size_t>(made->Width) * made->Height, sizeof(uint32_t)));
  if (made->Bits == nullptr) {
    RecordGdiFailure("CreateDIBSection", "out of memory for " + std::to_string(made->Width) +
                                             " x " + std::to_string(made->Height) + " pixels");
    delete made;
    return nullptr;
  }
  RetainWindowTarget(made->Target);
  if (bits != nullptr) *bits = made->Bits;
  return made;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object == nullptr) return FALSE;
  if (object->Kind == ObjectKind::DefaultBitmap) return TRUE;  // stock objects stay
  if (object->SelectedInto != nullptr) {
    RecordGdiFailure("DeleteObject", "the section is still selected into a memory DC");
    return FALSE;
  }
  std::free(object->Bits);
  ReleaseWindowTarget(object->Target);
  delete object;
  return TRUE;
}
