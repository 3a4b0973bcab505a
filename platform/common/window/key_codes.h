// What a key gives ReadKey, whatever the window system reports it as. Needs no display.
//
// Character keys give one code page 437 character: Esc 27, Enter 13, Backspace 8, Tab 9, the
// printable characters as themselves, Ctrl+A..Ctrl+Z as 1..26. Other keys give the character 255
// followed by the PC's extended key code:
//
//   key        plain   Shift   Ctrl     Alt
//   F1..F10    59..68  84..93  94..103  104..113
//   F11        133     135     137      139
//   F12        134     136     138      140
//
//   key        plain   Ctrl    Alt      (Shift does not change these)
//   Home       71      119     151
//   Up         72      141     152
//   PageUp     73      132     153
//   Left       75      115     155
//   keypad 5   76      143     76
//   Right      77      116     157
//   End        79      117     159
//   Down       80      145     160
//   PageDown   81      118     161
//   Insert     82      146     162
//   Delete     83      147     163
//
// The close button gives 107, the code of Alt+F4. Alt takes precedence over Ctrl, Ctrl over
// Shift. Keys that are neither, such as Shift alone or a character the code page lacks, give
// nothing.
#pragma once

#include <cstdint>
#include <string>

struct KeyModifiers {
  bool Shift = false;
  bool Control = false;
  bool Alt = false;
};

struct KeyText {
  std::string Text;          // as ReadKey returns it; empty when the key gives nothing
  bool IsCharacter = false;  // one code page 437 character rather than 255 and a key code
};

// The keys of the navigation block, and the keypad's 5 without NumLock.
enum class NavigationKey {
  Home,
  Up,
  PageUp,
  Left,
  Centre,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete
};

// The two-character key text the close button queues: 255 and 107.
inline const std::string CloseButtonKeyText = "\xFF\x6B";

// F1..F12 (number 1 to 12) with the modifiers held.
KeyText FunctionKeyText(int number, KeyModifiers modifiers);
// A navigation key with the modifiers held.
KeyText NavigationKeyText(NavigationKey key, KeyModifiers modifiers);
// The character a key types, Shift already applied; with Control a letter becomes its control
// code. Empty for 0 and when the code page lacks the character.
KeyText CharacterKeyText(char32_t codePoint, KeyModifiers modifiers);

// The code that identifies a key text in a key event: the character's code page 437 byte, or
// the extended key code; 0 for empty text.
int32_t KeyEventCode(const KeyText& key);
