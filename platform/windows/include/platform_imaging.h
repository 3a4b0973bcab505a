// The kernel's memory blocks, the stream over them and the GDI+ flat API: on Windows the real
// ones. The parts name the flat calls and types unqualified, as the C form of the API does.
#pragma once

#include "platform_types.h"

#include <algorithm>
#include <string>

// Lean <windows.h> leaves out OLE: the stream and CreateStreamOnHGlobal come from these.
#include <objbase.h>
#include <objidl.h>

// Some SDKs' GDI+ headers call min and max unqualified, which NOMINMAX takes away.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <gdiplus.h>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The names of the picture formats GdipCreateBitmapFromStream decodes on every Windows, as a
// list for people.
inline std::string PictureFormatsRead() { return "JPEG, PNG, GIF, BMP, TIFF"; }
