/*
 * Checks the window caption's text rules with two tables of inputs and expected results. The first
 * table goes through MakeCaptionTexts, which must give a UTF-8 and a Latin-1 form of one text,
 * both cut at the same character. The second goes through NameWithoutFolderOrExtension, which
 * reduces a program path to a bare name. The cases share no state, so rows can be added in any
 * order.
 */
#include "platform/common/window/caption_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct Case {
  const char* Name;
  // A std::string rather than a C string, so that a row can carry bytes after an embedded NUL.
  std::string Text;
  std::string Utf8;
  // One byte for each character kept, so 127 euro signs are 381 bytes in Utf8 but 127 here.
  std::string Latin1;
};

// Must stay above Cases, whose rows read it while they are initialized. One more character reaches
// the limit of 127.
const std::string A126 = Repeat("a", 126);

// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: "\xFF" joined to "b" would be read as one number.
const Case Cases[] = {
    {"plain ASCII", "vendrasil", "vendrasil", "vendrasil"},
    {"the program's caption", "Vendrasil v1 / #Particles: 69,696 / FPS: 60",
     "Vendrasil v1 / #Particles: 69,696 / FPS: 60", "Vendrasil v1 / #Particles: 69,696 / FPS: 60"},
    {"empty", "", "", ""},
    // The limit counts characters, not bytes.
    {"127 characters stay", Repeat("x", 127), Repeat("x", 127), Repeat("x", 127)},
    {"128 characters lose the last", Repeat("x", 128), Repeat("x", 127), Repeat("x", 127)},
    {"a two-byte 127th character stays whole",
     A126 + "\xC3\xA9"
            "x",
     A126 + "\xC3\xA9", A126 + "\xE9"},
    {"a three-byte 127th character stays whole", A126 + "\xE2\x82\xAC\xE2\x82\xAC",
     A126 + "\xE2\x82\xAC", A126 + "?"},
    {"127 euro signs are 381 bytes", Repeat("\xE2\x82\xAC", 130), Repeat("\xE2\x82\xAC", 127),
     Repeat("?", 127)},
    {"a four-byte character is one", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", "?!"},
    // Latin-1 keeps its own characters and marks the rest.
    {"Latin-1 letters", "\xC3\x84pfel \xC2\xB0", "\xC3\x84pfel \xC2\xB0", "\xC4pfel \xB0"},
    // The separators locales group digits with keep their meaning: a space no line breaks at.
    {"a narrow no-break space separator (fr_FR)",
     "69\xE2\x80\xAF"
     "696",
     "69\xE2\x80\xAF"
     "696",
     "69\xA0"
     "696"},
    {"a no-break space separator",
     "69\xC2\xA0"
     "696",
     "69\xC2\xA0"
     "696",
     "69\xA0"
     "696"},
    // A C string ends at its NUL.
    {"text after a NUL", std::string("ab\0cd", 5), "ab", "ab"},
    // Malformed bytes count one character each and become U+FFFD.
    {"a stray byte",
     "a\xFF"
     "b",
     "a\xEF\xBF\xBD"
     "b",
     "a?b"},
    {"a cut sequence at the end", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD", "a??"},
    {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "??"},
    {"an encoded surrogate", "\xED\xA0\x80", Repeat("\xEF\xBF\xBD", 3), "???"},
    {"a continuation missing", "\xC3(", "\xEF\xBF\xBD(", "?("},
    {"malformed bytes count toward the limit", Repeat("\xFF", 130), Repeat("\xEF\xBF\xBD", 127),
     Repeat("?", 127)},
};

TEST(CaptionText, CutsAt127CharactersAndConvertsToLatin1) {
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    CaptionTexts caption = MakeCaptionTexts(row.Text);
    EXPECT_EQ(caption.Utf8, row.Utf8);
    EXPECT_EQ(caption.Latin1, row.Latin1);
  }
}

TEST(CaptionText, FirstCaptionIsTheExecutableNameAlone) {
  struct NameCase {
    const char* Path;
    const char* Name;
  };
  // Only the last dot starts an extension, so a.b.c gives a.b; a dot in a folder or at the start
  // of the name does not.
  constexpr NameCase NameCases[] = {
      {"vendrasil", "vendrasil"},     {"/usr/local/bin/vendrasil", "vendrasil"},
      {"vendrasil.exe", "vendrasil"}, {"build/a.b.c", "a.b"},
      {"dir.d/program", "program"},   {".hidden", ".hidden"},
  };
  for (const NameCase& row : NameCases) {
    EXPECT_EQ(NameWithoutFolderOrExtension(row.Path), row.Name) << "path " << row.Path;
  }
}

}  // namespace
