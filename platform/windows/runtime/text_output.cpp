/*
 * Finds a place for a text and writes it there. TextOutput prefers the process's own standard
 * handle, then the parent's console, and gives null when neither is usable, so callers test for
 * null before WriteText. WriteText converts to UTF-16 for a console and passes the bytes unchanged
 * to anything else.
 */
#include "text_output.h"

#include "wide_text.h"

namespace {

bool IsUsable(HANDLE output) {
  return output != nullptr && output != INVALID_HANDLE_VALUE &&
         GetFileType(output) != FILE_TYPE_UNKNOWN;
}

// The parent's console, once attached; the same handle for every later text.
HANDLE ParentConsole() {
  // Runs once: a failed attach is kept as well, and later calls don't try again.
  static const HANDLE console = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    // Attaching sets no standard handles; the console's screen buffer is opened by name.
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }();
  return console;
}

// GetConsoleMode fails on files and pipes, which sends redirected output to WriteBytes.
bool IsConsole(HANDLE output) {
  DWORD mode = 0;
  return GetConsoleMode(output, &mode) != FALSE;
}

bool WriteBytes(HANDLE output, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(text.size() - done);
    // A write may take only part of the text; zero written counts as failure, or the loop would
    // never end.
    if (!WriteFile(output, text.data() + done, size, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// A console takes lines ended by CR LF.
bool WriteToConsole(HANDLE output, const std::string& text) {
  std::wstring wide;
  for (const wchar_t unit : WideFromUtf8(text)) {
    // "a\nb" goes out as "a\r\nb".
    if (unit == L'\n') wide += L'\r';
    wide += unit;
  }
  for (size_t done = 0; done < wide.size();) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(wide.size() - done);
    if (!WriteConsoleW(output, wide.data() + done, size, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

HANDLE TextOutput(DWORD standardHandle) {
  const HANDLE own = GetStdHandle(standardHandle);
  if (IsUsable(own)) return own;
  const HANDLE parent = ParentConsole();
  // Turns INVALID_HANDLE_VALUE into null too.
  return IsUsable(parent) ? parent : nullptr;
}

bool WriteText(HANDLE output, const std::string& text) {
  return IsConsole(output) ? WriteToConsole(output, text) : WriteBytes(output, text);
}

bool ShowInMessageBox(const std::string& text, UINT icon) {
  return MessageBoxW(nullptr, WideFromUtf8(text).c_str(), ExecutableName().c_str(),
                     MB_OK | icon | MB_SETFOREGROUND) != 0;
}
