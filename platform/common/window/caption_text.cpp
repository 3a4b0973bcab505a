#include "caption_text.h"

#include <cstdint>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Reads one character at text[*at] and moves past it. A malformed sequence yields U+FFFD and
// moves past its first byte only, so the bytes after it are read afresh.
char32_t NextCharacter(const std::string& text, size_t* at) {
  auto byte = [&](size_t index) { return static_cast<uint8_t>(text[index]); };
  uint8_t lead = byte(*at);
  size_t length = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 0;
  if (length == 1) {
    ++*at;
    return lead;
  }
  if (length == 0 || *at + length > text.size()) {
    ++*at;
    return ReplacementCharacter;
  }
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = byte(*at + i);
    if ((next & 0xC0) != 0x80) {
      ++*at;
      return ReplacementCharacter;
    }
    value = (value << 6) | (next & 0x3F);
  }
  constexpr char32_t ShortestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  bool overlong = value < ShortestOfLength[length];
  bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) {
    ++*at;
    return ReplacementCharacter;
  }
  *at += length;
  return value;
}

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Latin-1 has one no-break space; the narrow one that locales such as fr_FR group digits with
// becomes it, rather than a '?' in the middle of the particle count.
char ToLatin1(char32_t c) {
  constexpr char32_t NarrowNoBreakSpace = 0x202F;
  constexpr char NoBreakSpace = '\xA0';
  if (c == NarrowNoBreakSpace) return NoBreakSpace;
  return c <= 0xFF ? static_cast<char>(c) : '?';
}

}  // namespace

CaptionTexts MakeCaptionTexts(const std::string& text) {
  CaptionTexts caption;
  size_t end = text.find('\0');
  if (end == std::string::npos) end = text.size();
  const std::string visible = text.substr(0, end);
  size_t at = 0;
  for (size_t count = 0; count < CaptionCharacterLimit && at < visible.size(); ++count) {
    char32_t c = NextCharacter(visible, &at);
    AppendUtf8(&caption.Utf8, c);
    caption.Latin1.push_back(ToLatin1(c));
  }
  return caption;
}

std::string NameWithoutFolderOrExtension(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}
