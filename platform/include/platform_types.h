// The basic Windows types and handles that the program's parts name, for Linux.
// Sizes follow the Windows ABI (LONG and DWORD are 32-bit here too), so records such as
// BITMAPV5HEADER keep their Windows layout.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT = int32_t;
using UINT = uint32_t;
using UINT32 = uint32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using ULONG_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using SIZE_T = size_t;
using LPVOID = void*;
using HANDLE = void*;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// Opaque handles: each stand-in defines the record behind its own handle.
using HWND = struct HWND__*;
using HDC = struct HDC__*;
using HGDIOBJ = struct HGDIOBJ__*;
using HBITMAP = HGDIOBJ;
using HGLOBAL = struct HGLOBAL__*;
