// The GDI subset of the pixel surface over the page's canvas. The section lives in the
// module's memory beside an RGBA copy that the canvas takes as it is: a block transfer turns
// the section's 0xAARRGGBB words into R, G, B and an opaque alpha (the canvas would show the
// top byte as transparency), then puts the copy on the canvas in one putImageData.
#include <emscripten/emscripten.h>
#include <wasm_simd128.h>

#include <cstdint>
#include <memory>
#include <new>

#include "failure_record.h"
#include "page_calls.h"
#include "platform_gdi.h"

struct HDC__ {
  bool IsWindow = false;
  HGDIOBJ Selected = nullptr;  // a memory context's section
};

struct HGDIOBJ__ {
  int32_t Width = 0;
  int32_t Height = 0;
  std::unique_ptr<uint32_t[]> Pixels;
  std::unique_ptr<uint32_t[]> Rgba;  // what the canvas is given
};

namespace {

HDC__ WindowContext{true, nullptr};

// Sixteen bytes B, G, R, A of four pixels become R, G, B, 0xFF.
void ToCanvasBytes(const uint32_t* from, uint32_t* to, size_t count) {
  const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const v128_t pixels = wasm_v128_load(from + i);
    const v128_t swapped =
        wasm_i8x16_shuffle(pixels, pixels, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    wasm_v128_store(to + i, wasm_v128_or(swapped, opaque));
  }
  for (; i < count; ++i) {
    const uint32_t p = from[i];
    to[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
  }
}

}  // namespace

HDC GetDC(HWND window) {
  if (window == nullptr) {
    RecordPlatformFailure("GetDC", "no window is open");
    return nullptr;
  }
  return &WindowContext;
}

int ReleaseDC(HWND /*window*/, HDC context) { return context == &WindowContext ? 1 : 0; }

HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE /*section*/, DWORD /*offset*/) {
  if (bits != nullptr) *bits = nullptr;
  if (context == nullptr || info == nullptr || bits == nullptr || usage != DIB_RGB_COLORS) {
    RecordPlatformFailure("CreateDIBSection", "an argument is missing");
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // Only what the surface asks for: top-down, 32 bits, no masks.
  if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth < 1 ||
      header.biHeight > -1) {
    RecordPlatformFailure("CreateDIBSection", "only top-down 32-bit sections are provided");
    return nullptr;
  }
  const size_t pixels = static_cast<size_t>(header.biWidth) * static_cast<size_t>(-header.biHeight);
  auto section = std::unique_ptr<HGDIOBJ__>(new (std::nothrow) HGDIOBJ__);
  if (section != nullptr) {
    section->Width = header.biWidth;
    section->Height = -header.biHeight;
    section->Pixels.reset(new (std::nothrow) uint32_t[pixels]);
    section->Rgba.reset(new (std::nothrow) uint32_t[pixels]);
  }
  if (section == nullptr || section->Pixels == nullptr || section->Rgba == nullptr) {
    RecordPlatformFailure("CreateDIBSection", "out of memory");
    return nullptr;
  }
  *bits = section->Pixels.get();
  return section.release();
}

HDC CreateCompatibleDC(HDC context) {
  if (context == nullptr) return nullptr;
  return new (std::nothrow) HDC__{};
}

HGDIOBJ SelectObject(HDC context, HGDIOBJ object) {
  if (context == nullptr || context->IsWindow) return nullptr;
  HGDIOBJ previous = context->Selected;
  context->Selected = object;
  return previous;
}

// The whole section to the canvas at (0, 0), the one transfer the surface makes.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation) {
  if (target != &WindowContext || source == nullptr || source->Selected == nullptr ||
      operation != SRCCOPY) {
    RecordPlatformFailure("BitBlt", "only a memory context's section to the window is copied");
    return FALSE;
  }
  const HGDIOBJ__& section = *source->Selected;
  if (x != 0 || y != 0 || sourceX != 0 || sourceY != 0 || width != section.Width ||
      height != section.Height) {
    RecordPlatformFailure("BitBlt", "only the whole section is copied");
    return FALSE;
  }
  ToCanvasBytes(section.Pixels.get(), section.Rgba.get(),
                static_cast<size_t>(width) * static_cast<size_t>(height));
  PagePresent(section.Rgba.get(), width, height);
  return TRUE;
}

// putImageData has copied the pixels by the time it returns.
BOOL GdiFlush() { return TRUE; }

BOOL DeleteDC(HDC context) {
  if (context == nullptr || context->IsWindow) return FALSE;
  delete context;
  return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object == nullptr) return FALSE;
  delete object;
  return TRUE;
}
