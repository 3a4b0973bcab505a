// Why a platform call failed, for the one line the driver prints: on Windows, the system's own
// text for the thread's last error.
#pragma once

#include <string>

#include "platform_types.h"

// Why the last platform call on this thread that failed did so; empty when the system names
// no error.
inline std::string LastPlatformFailure() {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return {};
  char text[256] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  // The system's texts end in a full stop and a line break; the driver's line has its own end.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == '.' || text[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) return "system error " + std::to_string(code);
  return std::string(text, length);
}
