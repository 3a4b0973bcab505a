#include "key_text.h"

// The mathematical signs are in the technical set, which the header leaves out unless asked.
#define XK_TECHNICAL
#include <X11/keysym.h>

#include <array>

namespace {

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

struct NavigationKeysym {
  unsigned long Keysym;
  unsigned long KeypadKeysym;  // the same key on the keypad without NumLock
  NavigationKey Key;
};

constexpr std::array<NavigationKeysym, 11> NavigationKeysyms = {{
    {XK_Home, XK_KP_Home, NavigationKey::Home},
    {XK_Up, XK_KP_Up, NavigationKey::Up},
    {XK_Prior, XK_KP_Prior, NavigationKey::PageUp},
    {XK_Left, XK_KP_Left, NavigationKey::Left},
    {XK_Begin, XK_KP_Begin, NavigationKey::Centre},
    {XK_Right, XK_KP_Right, NavigationKey::Right},
    {XK_End, XK_KP_End, NavigationKey::End},
    {XK_Down, XK_KP_Down, NavigationKey::Down},
    {XK_Next, XK_KP_Next, NavigationKey::PageDown},
    {XK_Insert, XK_KP_Insert, NavigationKey::Insert},
    {XK_Delete, XK_KP_Delete, NavigationKey::Delete},
}};

const NavigationKeysym* FindNavigationKey(unsigned long keysym) {
  for (const NavigationKeysym& key : NavigationKeysyms) {
    if (keysym == key.Keysym || keysym == key.KeypadKeysym) return &key;
  }
  return nullptr;
}

}  // namespace

char32_t CodePointFromKeysym(unsigned long keysym) {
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
    return FunctionKeyText(static_cast<int>(keysym - XK_F1) + 1, modifiers);
  }
  if (const NavigationKeysym* key = FindNavigationKey(keysym); key != nullptr) {
    return NavigationKeyText(key->Key, modifiers);
  }
  return CharacterKeyText(CodePointFromKeysym(keysym), modifiers);
}
