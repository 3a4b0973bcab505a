// The thousands separator from the locale the environment names (LC_ALL, LC_NUMERIC, LANG),
// read without touching the process's global locale.
#include "window/user_locale.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* FallbackSeparator = ",";
// No character set needs more bytes than this for one character.
constexpr size_t LongestCharacter = 8;

// The first whole character of text, converted from codeset to UTF-8; empty when text is empty
// or does not start with a valid character of that codeset.
std::string FirstCharacterAsUtf8(const char* text, const char* codeset) {
  iconv_t converter = iconv_open("UTF-8", codeset);
  // iconv_open reports failure as the handle -1.
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return {};
  }
  const size_t available = std::strlen(text);
  std::string character;
  // Offer one byte more each time until the converter yields a character: a multi-byte
  // separator such as U+202F must never be cut to its first byte.
  for (size_t length = 1; length <= available && length <= LongestCharacter; ++length) {
    char* input = const_cast<char*>(text);
    size_t inputLeft = length;
    char output[16];
    char* outputAt = output;
    size_t outputLeft = sizeof output;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const size_t converted = iconv(converter, &input, &inputLeft, &outputAt, &outputLeft);
    if (converted != static_cast<size_t>(-1) && outputAt != output) {
      character.assign(output, outputAt);
      break;
    }
    if (converted == static_cast<size_t>(-1) && errno != EINVAL) {
      break;  // not a character of this codeset
    }
  }
  iconv_close(converter);
  return character;
}

}  // namespace

std::string UserThousandsSeparator() {
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) {
    return FallbackSeparator;
  }
  // The separator's bytes are in the codeset of the locale its numeric data came from, which
  // need not be the character type's codeset.
  const char* separator = nl_langinfo_l(THOUSEP, numeric);
  const char* codeset = nl_langinfo_l(_NL_NUMERIC_CODESET, numeric);
  std::string character;
  if (separator != nullptr && codeset != nullptr && *codeset != '\0') {
    character = FirstCharacterAsUtf8(separator, codeset);
  }
  freelocale(numeric);
  return character.empty() ? FallbackSeparator : character;
}
