/*
 * Turns a Win32 error code into one trimmed UTF-8 line, falling back to the bare number when no
 * text is left.
 */
#include "system_error.h"

#include "platform_failure.h"
#include "wide_text.h"

std::string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // When the lookup fails, length is 0 and text stays null; the conversion then returns empty
  // without reading it.
  std::string message = Utf8FromWide(text, length);
  LocalFree(text);
  message = message.substr(0, message.find_first_of("\r\n"));
  while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
  if (message.empty()) message = "system error " + std::to_string(error);
  return message;
}

std::string LastPlatformFailure() {
  DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? std::string() : SystemErrorText(error);
}
