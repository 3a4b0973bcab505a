#include "key_text.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>

namespace {

struct NavigationKeysym {
  xkb_keysym_t Keysym;
  xkb_keysym_t KeypadKeysym;  // the same key on the keypad without NumLock
  NavigationKey Key;
};

constexpr std::array<NavigationKeysym, 11> NavigationKeysyms = {{
    {XKB_KEY_Home, XKB_KEY_KP_Home, NavigationKey::Home},
    {XKB_KEY_Up, XKB_KEY_KP_Up, NavigationKey::Up},
    {XKB_KEY_Prior, XKB_KEY_KP_Prior, NavigationKey::PageUp},
    {XKB_KEY_Left, XKB_KEY_KP_Left, NavigationKey::Left},
    {XKB_KEY_Begin, XKB_KEY_KP_Begin, NavigationKey::Centre},
    {XKB_KEY_Right, XKB_KEY_KP_Right, NavigationKey::Right},
    {XKB_KEY_End, XKB_KEY_KP_End, NavigationKey::End},
    {XKB_KEY_Down, XKB_KEY_KP_Down, NavigationKey::Down},
    {XKB_KEY_Next, XKB_KEY_KP_Next, NavigationKey::PageDown},
    {XKB_KEY_Insert, XKB_KEY_KP_Insert, NavigationKey::Insert},
    {XKB_KEY_Delete, XKB_KEY_KP_Delete, NavigationKey::Delete},
}};

}  // namespace

KeyText TranslateKeysym(xkb_keysym_t keysym, KeyModifiers modifiers) {
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) {
    return FunctionKeyText(static_cast<int>(keysym - XKB_KEY_F1) + 1, modifiers);
  }
  for (const NavigationKeysym& key : NavigationKeysyms) {
    if (keysym == key.Keysym || keysym == key.KeypadKeysym) {
      return NavigationKeyText(key.Key, modifiers);
    }
  }
  // Shift+Tab types a Tab, as on X; xkbcommon gives that keysym no character.
  if (keysym == XKB_KEY_ISO_Left_Tab) return CharacterKeyText(U'\t', modifiers);
  // xkbcommon knows every other keysym's character, the legacy ones, Esc, Enter, Tab, Backspace
  // and the keypad's digits and signs included; Delete (U+007F) was taken above.
  return CharacterKeyText(xkb_keysym_to_utf32(keysym), modifiers);
}
