// What a key gives ReadKey, from the keysym xkbcommon reports for it (the keyboard's state
// already applied) and the modifiers held; the texts themselves are those of key_codes.h. Needs
// no compositor. The keypad's keys give the same texts as the main block's.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include "key_codes.h"

// The key text of a keysym pressed with the given modifiers.
KeyText TranslateKeysym(xkb_keysym_t keysym, KeyModifiers modifiers);
