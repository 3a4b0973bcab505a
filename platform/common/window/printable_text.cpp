/*
 * Makes text showable on one line by writing control bytes as hexadecimal escapes: a newline
 * becomes \x0A.
 */
#include <cstdio>

#include "window/graphics_window.h"

std::string PrintableText(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Backslash, x, two digits and the terminating null.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}
