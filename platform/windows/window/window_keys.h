// What a key gives ReadKey, from the window's key messages.
#pragma once

#include "key_codes.h"
#include "platform_types.h"

// The modifiers held as the window's thread's current message saw them.
KeyModifiers HeldModifiers();

// The text of a key that types no character (F1..F12 and the navigation keys), empty for
// every other key: those arrive as characters.
KeyText TranslateVirtualKey(WPARAM virtualKey, KeyModifiers modifiers);

// Joins the UTF-16 units of character messages into characters: the character a unit completes,
// or 0 while the first half of a pair waits for its second (or for a lone half).
char32_t JoinCharacterUnit(wchar_t unit, wchar_t* pendingHighSurrogate);
