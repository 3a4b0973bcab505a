// What OpenGraphicsWindow accepts, whatever the window system.
#pragma once

#include <cstdint>
#include <string>

// Why a window with these arguments cannot be opened (one line), empty when it can: the "GDI"
// driver, a size of at least 1 x 1 and a depth of 1, 2, 4, 8, 15, 16, 24 or 32 bits per pixel.
std::string OpenArgumentsProblem(const std::string& driver, int32_t width, int32_t height,
                                 int32_t bitsPerPixel);
