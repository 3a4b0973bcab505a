// The user's number formatting, as far as the caption needs it. One implementation per platform
// is linked in: platform/posix or platform/windows/locale.
#pragma once

#include <string>

// The first character of the user's default locale's thousands separator, as UTF-8; "," when
// the setting is empty or cannot be read.
std::string UserThousandsSeparator();
