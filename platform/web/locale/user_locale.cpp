// The thousands separator of the browser's first preferred language, as Intl formats a
// thousand there.
#include "window/user_locale.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace {

// The separator's first character as new UTF-8 text (the caller frees it); null when the
// language groups with none. (JavaScript: clang-format would break it.)
// clang-format off
EM_JS(char*, BrowserThousandsSeparator, (), {
  try {
    const language = (navigator.languages && navigator.languages[0]) || navigator.language;
    const parts = new Intl.NumberFormat(language).formatToParts(1000);
    const group = parts.find(part => part.type === 'group');
    if (!group || group.value.length === 0) return 0;
    return allocateUTF8(String.fromCodePoint(group.value.codePointAt(0)));
  } catch (error) {
    return 0;
  }
});
// clang-format on

}  // namespace

std::string UserThousandsSeparator() {
  char* separator = BrowserThousandsSeparator();
  if (separator == nullptr) return ",";
  std::string text = separator;
  std::free(separator);
  return text.empty() ? "," : text;
}
