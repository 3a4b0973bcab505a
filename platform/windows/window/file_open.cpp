// On Windows a file's name is UTF-16: the program's UTF-8 name is converted, so that a name
// outside the ANSI code page opens too.
#include "window/file_open.h"

#include <cerrno>

#include "wide_text.h"

std::FILE* OpenFileForReading(const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  if (wide.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  return _wfopen(wide.c_str(), L"rb");
}
