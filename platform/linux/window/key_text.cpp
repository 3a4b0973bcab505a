/*
 * Turns an X keysym and the modifiers held into the text a key press delivers. Function and
 * navigation keys become two bytes, a 0xFF prefix and a code; other keys go through a Unicode code
 * point to a single code page 437 byte. A key with no such byte yields an empty KeyText, which has
 * the event code 0.
 */
#include "key_text.h"

// The mathematical signs are in the technical set, which the header leaves out unless asked.
#define XK_TECHNICAL
#include <X11/keysym.h>

#include <array>

#include "cp437.h"

namespace {

constexpr char ExtendedKeyPrefix = '\xFF';

struct LegacyKeysym {
  unsigned long Keysym;
  char32_t CodePoint;
};

// The older keysyms for characters the code page has (Greek letters, mathematical signs); the
// Latin-1 ones equal their code point and the rest arrive as Unicode keysyms.
constexpr std::array<LegacyKeysym, 19> LegacyKeysyms = {{
    {XK_Greek_alpha, 0x03B1},      {XK_Greek_beta, 0x03B2},    {XK_Greek_GAMMA, 0x0393},
    {XK_Greek_pi, 0x03C0},         {XK_Greek_SIGMA, 0x03A3},   {XK_Greek_sigma, 0x03C3},
    {XK_Greek_mu, 0x03BC},         {XK_Greek_tau, 0x03C4},     {XK_Greek_PHI, 0x03A6},
    {XK_Greek_THETA, 0x0398},      {XK_Greek_OMEGA, 0x03A9},   {XK_Greek_delta, 0x03B4},
    {XK_Greek_phi, 0x03C6},        {XK_Greek_epsilon, 0x03B5}, {XK_lessthanequal, 0x2264},
    {XK_greaterthanequal, 0x2265}, {XK_infinity, 0x221E},      {XK_radical, 0x221A},
    {XK_intersection, 0x2229},
}};

// The keypad's character keys, as NumLock gives them.
constexpr std::array<LegacyKeysym, 10> KeypadCharacters = {{
    {XK_KP_Space, U' '},
    {XK_KP_Tab, U'\t'},
    {XK_KP_Enter, U'\r'},
    {XK_KP_Equal, U'='},
    {XK_KP_Multiply, U'*'},
    {XK_KP_Add, U'+'},
    {XK_KP_Separator, U','},
    {XK_KP_Subtract, U'-'},
    {XK_KP_Decimal, U'.'},
    {XK_KP_Divide, U'/'},
}};

struct NavigationKey {
  unsigned long Keysym;
  unsigned long KeypadKeysym;  // the same key on the keypad without NumLock
  int Plain;
  int Control;
  int Alt;  // 0: Alt gives the plain code
};

constexpr std::array<NavigationKey, 11> NavigationKeys = {{
    {XK_Home, XK_KP_Home, 71, 119, 151},
    {XK_Up, XK_KP_Up, 72, 141, 152},
    {XK_Prior, XK_KP_Prior, 73, 132, 153},
    {XK_Left, XK_KP_Left, 75, 115, 155},
    {XK_Begin, XK_KP_Begin, 76, 143, 0},
    {XK_Right, XK_KP_Right, 77, 116, 157},
    {XK_End, XK_KP_End, 79, 117, 159},
    {XK_Down, XK_KP_Down, 80, 145, 160},
    {XK_Next, XK_KP_Next, 81, 118, 161},
    {XK_Insert, XK_KP_Insert, 82, 146, 162},
    {XK_Delete, XK_KP_Delete, 83, 147, 163},
}};

KeyText Extended(int code) {
  return {std::string{ExtendedKeyPrefix, static_cast<char>(code)}, false};
}

KeyText Character(int cp437) { return {std::string(1, static_cast<char>(cp437)), true}; }

// F1..F10 run in blocks of ten per modifier; F11 and F12 come in pairs after them.
int FunctionKeyCode(int number, KeyModifiers modifiers) {
  // One modifier counts when several are held: Alt wins over Control, and Control over Shift.
  int shiftLevel = modifiers.Alt ? 3 : modifiers.Control ? 2 : modifiers.Shift ? 1 : 0;
  if (number <= 10) {
    constexpr int FirstOfBlock[] = {59, 84, 94, 104};
    // Control+F3 gives 94 + 3 - 1 = 96.
    return FirstOfBlock[shiftLevel] + number - 1;
  }
  // Alt+F12 gives 133 + 2 * 3 + 1 = 140.
  return 133 + 2 * shiftLevel + (number - 11);
}

// Returns 0 for a keysym outside the table, which is unambiguous because no key there has 0 as its
// plain or Control code. Shift has no influence here.
int NavigationKeyCode(unsigned long keysym, KeyModifiers modifiers) {
  for (const NavigationKey& key : NavigationKeys) {
    if (keysym != key.Keysym && keysym != key.KeypadKeysym) continue;
    // A key without an Alt code falls through, so Alt with XK_Begin gives 76, or 143 when Control
    // is held too.
    if (modifiers.Alt && key.Alt != 0) return key.Alt;
    if (modifiers.Control) return key.Control;
    return key.Plain;
  }
  return 0;
}

// Letters of either case map to 1 to 26, so Control with c or C gives 3; other characters pass
// unchanged.
char32_t ControlCharacter(char32_t codePoint) {
  if (codePoint >= U'a' && codePoint <= U'z') return codePoint - U'a' + 1;
  if (codePoint >= U'A' && codePoint <= U'Z') return codePoint - U'A' + 1;
  return codePoint;
}

}  // namespace

char32_t CodePointFromKeysym(unsigned long keysym) {
  // In these two ranges the keysym is the code point itself. The gap from 0x7F to 0x9F holds
  // control codes and ends as 0.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
    return static_cast<char32_t>(keysym);
  }
  // Unicode keysyms: 0x01000000 plus the code point.
  if (keysym >= 0x01000020 && keysym <= 0x0110FFFF)
    return static_cast<char32_t>(keysym - 0x01000000);
  switch (keysym) {
    case XK_BackSpace: return U'\b';
    case XK_Tab:
    case XK_ISO_Left_Tab: return U'\t';
    case XK_Return: return U'\r';
    case XK_Escape: return 0x1B;
    default: break;
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<char32_t>(U'0' + (keysym - XK_KP_0));
  for (const LegacyKeysym& key : KeypadCharacters) {
    if (key.Keysym == keysym) return key.CodePoint;
  }
  for (const LegacyKeysym& key : LegacyKeysyms) {
    if (key.Keysym == keysym) return key.CodePoint;
  }
  return 0;
}

KeyText TranslateKey(unsigned long keysym, KeyModifiers modifiers) {
  if (keysym >= XK_F1 && keysym <= XK_F12) {
    return Extended(FunctionKeyCode(static_cast<int>(keysym - XK_F1) + 1, modifiers));
  }
  if (int code = NavigationKeyCode(keysym, modifiers); code != 0) return Extended(code);
  char32_t codePoint = CodePointFromKeysym(keysym);
  // Keysyms that stand for no character, such as those of the modifier keys themselves, stop here.
  if (codePoint == 0) return {};
  // Must come before the code page lookup, which then sees the control character instead of the
  // letter.
  if (modifiers.Control) codePoint = ControlCharacter(codePoint);
  int cp437 = Cp437FromCodePoint(codePoint);
  if (cp437 < 0) return {};
  return Character(cp437);
}

// The last byte serves both forms: the code after the prefix for an extended key, the character
// itself otherwise. Going through unsigned char keeps codes above 127 positive, so Alt+Home
// reports 151 even where char is signed.
int32_t KeyEventCode(const KeyText& key) {
  if (key.Text.empty()) return 0;
  return static_cast<unsigned char>(key.Text.back());
}
