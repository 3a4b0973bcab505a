// The two forms of a caption a window carries: UTF-8 (X's _NET_WM_NAME, a Wayland toplevel's
// title), Latin-1 for X's WM_NAME (read by window managers and tools that know no better).
// Needs no display.
#pragma once

#include <string>

#include "caption_limit.h"

struct CaptionTexts {
  std::string Utf8;    // the caption's first 127 characters, always valid UTF-8
  std::string Latin1;  // the same characters: U+202F as the no-break space 0xA0, '?' for each
                       // other one outside Latin-1
};

// The caption for a UTF-8 text: at most 127 characters, never a character cut in two. The text
// ends at its first NUL, as a C string would; each byte that is not part of a well-formed UTF-8
// sequence counts as one character and becomes U+FFFD.
CaptionTexts MakeCaptionTexts(const std::string& text);

// The first caption: an executable's file name without its folder and its extension (the text
// from the last '.' on, unless the name starts there).
std::string NameWithoutFolderOrExtension(const std::string& path);
