// The program's own picture of the scene: a 32-bit section of exactly the window's size,
// written directly by the particle field and copied to the window once per frame.
#pragma once

#include <cstdint>

#include "platform_gdi.h"
#include "knobs.h"

// Pixels are 0xAARRGGBB, rows from the top, pixel (x, y) at Bits[x + y * Width].
struct PixelSurface {
  HDC WindowDC = nullptr;
  HBITMAP Section = nullptr;
  uint32_t* Bits = nullptr;
  HDC MemoryDC = nullptr;
  HGDIOBJ PreviousObject = nullptr;
  uint32_t LastIndex = 0;   // Width * Height - 1, the bottom-right pixel
  uint32_t ClearBytes = 0;  // Width * Height * 4
  uint32_t Width = 0;       // the window's client size, which the blit copies in full
  uint32_t Height = 0;
};

// The surface on the window's device context. Bits stays null when the section cannot be made.
PixelSurface CreatePixelSurface(HWND window, uint32_t screenWidth, uint32_t screenHeight);
// Every byte 0x40: each pixel reads 0x40404040, a dark grey.
void ClearPixelSurface(const PixelSurface& surface);
// Copies the whole surface to the window's client area at (0, 0).
void PresentPixelSurface(const PixelSurface& surface);
// Gives back the section and both contexts, in the reverse order of their making.
void ReleasePixelSurface(const PixelSurface& surface, HWND window);
