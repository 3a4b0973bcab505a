/*
 * Converts text between UTF-8 and UTF-16 by calling the system twice, once to measure and once to
 * fill a string of exactly that size. Empty input and a failed measurement both give an empty
 * string. The caption and first-character helpers add surrogate handling on top, so that a pair is
 * not split.
 */
#include "wide_text.h"

#include <vector>

#include "caption_limit.h"

namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int bytes = static_cast<int>(text.size());
  // Without MB_ERR_INVALID_CHARS each malformed byte becomes U+FFFD.
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), units);
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, size_t units) {
  if (units == 0) return {};
  const int count = static_cast<int>(units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, count, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::string FirstCharacterAsUtf8(const wchar_t* text) {
  if (text[0] == L'\0' || IsLowSurrogate(text[0])) return {};
  if (!IsHighSurrogate(text[0])) return Utf8FromWide(text, 1);
  // A high surrogate at the very end is followed by the NUL, which is no low surrogate, so text[1]
  // is still inside the text.
  if (!IsLowSurrogate(text[1])) return {};
  return Utf8FromWide(text, 2);
}

std::wstring CaptionFromUtf8(const std::string& text) {
  std::wstring wide = WideFromUtf8(text.substr(0, text.find('\0')));
  size_t at = 0;
  // count runs over characters and at over units: one surrogate pair and one letter end with count
  // 2 and at 3.
  for (size_t count = 0; count < CaptionCharacterLimit && at < wide.size(); ++count) {
    // A surrogate pair is one character and stays whole.
    bool pair = IsHighSurrogate(wide[at]) && at + 1 < wide.size() && IsLowSurrogate(wide[at + 1]);
    at += pair ? 2 : 1;
  }
  wide.resize(at);
  return wide;
}

std::wstring ExecutableName() {
  // Long paths beyond MAX_PATH: grow until the name fits.
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  // A result equal to the buffer size means the name was cut. The size doubles from 260 up to
  // 33280, the first step past 32768.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
             path.size() &&
         path.size() < 32768) {
    path.resize(path.size() * 2);
  }
  std::wstring name(path.data(), length);
  // Without a separator, npos + 1 wraps to 0 and the whole name stays.
  name = name.substr(name.find_last_of(L"\\/") + 1);
  size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}
