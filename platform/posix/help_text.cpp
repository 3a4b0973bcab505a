// Where the program's help and usage texts go on a POSIX system: stdout or stderr, which a
// desktop's launcher also collects.
#include <cstdio>

#include "window/graphics_window.h"

bool ShowHelpText(const std::string& text, TextStream stream) {
  std::FILE* output = stream == TextStream::Output ? stdout : stderr;
  std::fputs(text.c_str(), output);
  return std::fflush(output) == 0 && std::ferror(output) == 0;
}

bool ShowsHelpTextInWindow(TextStream /*stream*/) { return false; }
