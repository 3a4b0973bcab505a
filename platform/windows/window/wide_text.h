// Text between the program's UTF-8 and the window system's UTF-16.
#pragma once

#include <string>

#include "platform_types.h"

// The caption for a UTF-8 text: its first 127 characters as UTF-16, never a character cut in
// two. The text ends at its first NUL; a malformed byte becomes U+FFFD.
std::wstring CaptionFromUtf8(const std::string& text);

// The first character of a NUL-terminated UTF-16 text as UTF-8: one unit, or a surrogate pair
// for a character beyond U+FFFF. Empty when the text is empty or starts with half a pair.
std::string FirstCharacterAsUtf8(const wchar_t* text);

// UTF-16 units as UTF-8, a malformed unit as U+FFFD.
std::string Utf8FromWide(const wchar_t* text, size_t units);
std::wstring WideFromUtf8(const std::string& text);

// The first caption: the executable's file name without its folder and its extension.
std::wstring ExecutableName();
