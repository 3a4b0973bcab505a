// The imaging calls the picture source makes: the kernel's global memory blocks, a stream over
// such a block, and the GDI+ flat API. Provided on Linux over libjpeg-turbo and pixman.
// Names, argument orders, values and status codes are those of the Windows API.
#pragma once

#include "platform_types.h"

#include <string>

// --- Kernel: global memory blocks ------------------------------------------------------------
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// A block of `bytes` bytes, or null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// A writable pointer to the block's bytes until the matching GlobalUnlock.
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Frees the block; null on success, the block itself on failure.
HGLOBAL GlobalFree(HGLOBAL block);

// --- A stream over a global block ------------------------------------------------------------
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// Reference-counted like the Windows stream: the creator holds one reference.
struct IStream {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Reads up to `count` bytes from the current position; *done receives the number read.
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* done) = 0;
  // Moves the position; *position (if given) receives the new one.
  virtual HRESULT Seek(int64_t offset, DWORD origin, uint64_t* position) = 0;
  // The stream's length in bytes.
  virtual HRESULT GetSize(uint64_t* size) = 0;

 protected:
  ~IStream() = default;
};
using LPSTREAM = IStream*;

// A stream over the block's bytes, positioned at the start. With deleteOnRelease FALSE the
// block outlives the stream.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream);

// --- GDI+ flat API ---------------------------------------------------------------------------
using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x26200A;
using PROPID = ULONG;

enum GpStatus {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};
using Status = GpStatus;

struct GpImage;
struct GpBitmap;
struct GpGraphics;

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
using DebugEventProc = void (*)(DebugEventLevel level, char* message);

struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput;

// Starts the service; *token identifies this start to GdiplusShutdown.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// One of a picture's properties (EXIF tags among them), as GdipGetPropertyItem fills it in:
// the value follows the record in the caller's buffer.
struct PropertyItem {
  PROPID id;
  ULONG length;  // bytes of the value
  WORD type;     // PropertyTagType...
  void* value;
};
inline constexpr PROPID PropertyTagOrientation = 0x0112;
inline constexpr WORD PropertyTagTypeShort = 3;

// Quarter turns clockwise, then a mirror left to right for the FlipX ones.
enum RotateFlipType {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
};

struct GpRect {
  INT X;
  INT Y;
  INT Width;
  INT Height;
};

enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum ImageLockMode {
  ImageLockModeRead = 1,
  ImageLockModeWrite = 2,
  ImageLockModeUserInputBuf = 4,
};

// The pixels of a locked rectangle: Scan0 is its top row, Stride the bytes from one row to the
// next.
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;  // a PixelFormat value
  void* Scan0;
  UINT_PTR Reserved;
};

// Decodes a picture file read from the stream, its format found from its bytes. The image
// keeps no reference to the stream. The header is read at once; the pixels may be decoded
// only when they are first needed, so a damaged file may be refused by the call that needs
// them.
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
// The same, with the picture's embedded colour profile, if any, applied (its colours turned
// into sRGB).
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
// The names of the picture formats GdipCreateBitmapFromStream decodes, as a list for people:
// "JPEG, PNG, ...".
std::string PictureFormatsRead();
GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
// A new bitmap; with no scan0 the service owns its memory, zero-filled.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap);
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// How the context's drawings resample. Here every mode draws with the same area-average (box)
// filter, which is already what a high-quality reduction asks for.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
// Sets every pixel of the context's bitmap to the colour.
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Draws the whole image scaled into the rectangle, composited over what is there.
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                           REAL height);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
// Locks a rectangle of the bitmap (all of it when rect is null) in the format, for reading or
// writing, until GdipBitmapUnlockBits; one lock at a time.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* locked);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* locked);
// The bytes a property takes, the record included; PropertyNotFound when the image has none.
GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size);
// The property into the caller's buffer of `size` bytes, the record first.
GpStatus GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* item);
// Turns and mirrors the image in place; a quarter turn swaps its width and height.
GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType type);
GpStatus GdipDisposeImage(GpImage* image);

// A bitmap is an image, as in the Windows headers' C++ form.
struct GpImage {
 protected:
  GpImage() = default;
};
struct GpBitmap : GpImage {
 protected:
  GpBitmap() = default;
};
