// The GDI subset the pixel surface uses, provided on Linux over Xlib and MIT-SHM.
// Names, argument orders and values are those of the Windows API.
#pragma once

#include "platform_types.h"

inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

struct CIEXYZ {
  LONG ciexyzX;
  LONG ciexyzY;
  LONG ciexyzZ;
};

struct CIEXYZTRIPLE {
  CIEXYZ ciexyzRed;
  CIEXYZ ciexyzGreen;
  CIEXYZ ciexyzBlue;
};

struct BITMAPV5HEADER {
  DWORD bV5Size;
  LONG bV5Width;
  LONG bV5Height;  // negative: the first row in memory is the top row
  WORD bV5Planes;
  WORD bV5BitCount;
  DWORD bV5Compression;
  DWORD bV5SizeImage;
  LONG bV5XPelsPerMeter;
  LONG bV5YPelsPerMeter;
  DWORD bV5ClrUsed;
  DWORD bV5ClrImportant;
  DWORD bV5RedMask;
  DWORD bV5GreenMask;
  DWORD bV5BlueMask;
  DWORD bV5AlphaMask;
  DWORD bV5CSType;
  CIEXYZTRIPLE bV5Endpoints;
  DWORD bV5GammaRed;
  DWORD bV5GammaGreen;
  DWORD bV5GammaBlue;
  DWORD bV5Intent;
  DWORD bV5ProfileData;
  DWORD bV5ProfileSize;
  DWORD bV5Reserved;
};
static_assert(sizeof(BITMAPV5HEADER) == 124);

// Only the header is read through this record; callers pass a BITMAPV5HEADER cast to it.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// The window's device context, or null when the window's display cannot be reached.
HDC GetDC(HWND window);
// Gives back a context from GetDC; 1 when it was released.
int ReleaseDC(HWND window, HDC context);
// A top-down or bottom-up 32-bit section whose pixels the caller writes through *bits.
HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);
// A memory context that can hold a section for blits to `context`'s window.
HDC CreateCompatibleDC(HDC context);
// Selects a section into a memory context; returns what was selected before.
HGDIOBJ SelectObject(HDC context, HGDIOBJ object);
// Copies a rectangle of the section selected into `source` to `target`'s window. With shared
// memory the server may still be reading the section on return: call GdiFlush before writing
// its memory again, as on Windows.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation);
// Returns once every transfer so far is complete, so the sections may be written again.
BOOL GdiFlush();
BOOL DeleteDC(HDC context);
BOOL DeleteObject(HGDIOBJ object);
