// The thousands separator from the user's default locale settings, as the caption's UTF-8.
#include "window/user_locale.h"

#include "platform_types.h"
#include "wide_text.h"

std::string UserThousandsSeparator() {
  // The setting holds at most three characters and its NUL.
  wchar_t separator[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) <= 0) {
    return ",";
  }
  std::string character = FirstCharacterAsUtf8(separator);
  return character.empty() ? "," : character;
}
