// Where a failure is shown: the console or the file that stands for stderr when the program has
// one (started from a console, or with its output redirected), else a message box, since a
// program started from the desktop has nowhere else to say it.
#include "window/graphics_window.h"

#include "wide_text.h"

namespace {

bool HasErrorOutput(HANDLE output) {
  return output != nullptr && output != INVALID_HANDLE_VALUE &&
         GetFileType(output) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ShowFailureLine(const std::string& line) {
  HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
  if (HasErrorOutput(output)) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  MessageBoxW(nullptr, WideFromUtf8(line).c_str(), ExecutableName().c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
