// Reading the window properties the runtime looks at: the one place that asks the server for a
// property and frees Xlib's copy of it.
#pragma once

#include <X11/Xlib.h>

#include <vector>

// At most `most` values of the window's format-32 property of type `type`, as C longs (Xlib
// hands format 32 over as longs); empty when it is unset, of another type or format, or cannot
// be read.
std::vector<long> ReadWindowProperty(Display* display, Window window, Atom property, Atom type,
                                     long most);

// The window's format-8 property of type `type` as bytes, at most `most` 32-bit units of it;
// empty likewise.
std::vector<unsigned char> ReadWindowBytes(Display* display, Window window, Atom property,
                                           Atom type, long most);
