/*
 * Keeps a 32-bit pixel buffer that callers write as plain memory and GDI copies to a window.
 * Creation selects the section into a memory context, which is the source of each blit. A frame is
 * cleared, drawn through Bits, then presented; release comes last and needs the same window.
 */
#include "present/pixel_surface.h"

#include <cstring>

namespace {

// Top-down 32-bit, no masks: the first row in memory is the window's top row.
BITMAPV5HEADER SectionHeader(uint32_t width, uint32_t height) {
  BITMAPV5HEADER header{};
  header.bV5Size = 124;
  header.bV5Width = static_cast<LONG>(width);
  header.bV5Height = -static_cast<LONG>(height);
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_RGB;
  return header;
}

}  // namespace

PixelSurface CreatePixelSurface(HWND window, uint32_t screenWidth, uint32_t screenHeight) {
  PixelSurface surface;
  surface.Width = screenWidth;
  surface.Height = screenHeight;
  surface.WindowDC = GetDC(window);
  if (surface.WindowDC == nullptr) return surface;
  BITMAPV5HEADER header = SectionHeader(screenWidth, screenHeight);
  void* bits = nullptr;
  surface.Section = CreateDIBSection(surface.WindowDC, reinterpret_cast<BITMAPINFO*>(&header),
                                     DIB_RGB_COLORS, &bits, nullptr, 0);
  // Bits is still null here, which marks the surface as unusable, though WindowDC is already held.
  if (surface.Section == nullptr) return surface;
  surface.Bits = static_cast<uint32_t*>(bits);
  surface.MemoryDC = CreateCompatibleDC(surface.WindowDC);
  surface.PreviousObject = SelectObject(surface.MemoryDC, surface.Section);
  // For 800 x 600 this is 479999, and ClearBytes becomes 479999 * 4 + 4 = 1920000.
  surface.LastIndex = screenWidth * screenHeight - 1;
  surface.ClearBytes = surface.LastIndex * 4 + 4;
  return surface;
}

void ClearPixelSurface(const PixelSurface& surface) {
  // The last presentation may still be reading the pixels; the fill must not overtake it.
  GdiFlush();
  std::memset(surface.Bits, BackgroundByte, surface.ClearBytes);
}

void PresentPixelSurface(const PixelSurface& surface) {
  BitBlt(surface.WindowDC, 0, 0, static_cast<int>(surface.Width), static_cast<int>(surface.Height),
         surface.MemoryDC, 0, 0, SRCCOPY);
}

void ReleasePixelSurface(const PixelSurface& surface, HWND window) {
  // GDI does not delete a bitmap that is still selected into a context, so the earlier object goes
  // back first.
  SelectObject(surface.MemoryDC, surface.PreviousObject);
  ReleaseDC(window, surface.WindowDC);
  DeleteDC(surface.MemoryDC);
  DeleteObject(surface.Section);
}
