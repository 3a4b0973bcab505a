// What a key gives ReadKey, from its X keysym (already shifted by the keyboard's state) and the
// modifiers held; the texts themselves are those of key_codes.h. Needs no display. The keypad's
// keys give the same texts as the main block's.
#pragma once

#include "key_codes.h"

// The key text of a keysym pressed with the given modifiers.
KeyText TranslateKey(unsigned long keysym, KeyModifiers modifiers);

// The Unicode character a keysym types, or 0 when it types none (function and modifier keys).
char32_t CodePointFromKeysym(unsigned long keysym);
