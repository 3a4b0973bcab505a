// The basic Windows types and handles the parts name: on Windows they are the SDK's own.
#pragma once

// Lean: the parts need no OLE, sockets or shell; NOMINMAX keeps std::min and std::max usable.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
