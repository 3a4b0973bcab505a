/*
 * Checks the arguments for opening a window and words the first problem found: driver, then size,
 * then depth.
 */
#include "open_arguments.h"

namespace {

bool IsSupportedDepth(int32_t bitsPerPixel) {
  for (int32_t depth : {1, 2, 4, 8, 15, 16, 24, 32}) {
    if (bitsPerPixel == depth) return true;
  }
  return false;
}

}  // namespace

std::string OpenArgumentsProblem(const std::string& driver, int32_t width, int32_t height,
                                 int32_t bitsPerPixel) {
  // The match is exact, so "gdi" is refused.
  if (driver != "GDI") return "the window driver \"" + driver + "\" is not available";
  if (width < 1 || height < 1) {
    return "the window size " + std::to_string(width) + " x " + std::to_string(height) +
           " is below 1 x 1";
  }
  // The depth must be in the list, not merely within its range: 12 is refused.
  if (!IsSupportedDepth(bitsPerPixel)) {
    return "unsupported colour depth of " + std::to_string(bitsPerPixel) +
           " bits per pixel (1, 2, 4, 8, 15, 16, 24 or 32)";
  }
  return {};
}
