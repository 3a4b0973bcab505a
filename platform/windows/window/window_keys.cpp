/*
 * Turns key input into text in two ways: keys that type nothing are looked up by virtual key and
 * held modifiers, while typed characters are joined from UTF-16 units. The joining keeps no state
 * here; the caller holds the waiting half between calls.
 */
#include "window_keys.h"

namespace {

// The high bit says the key is down; the low bit is the toggle state and is masked away.
bool IsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

KeyModifiers HeldModifiers() { return {IsDown(VK_SHIFT), IsDown(VK_CONTROL), IsDown(VK_MENU)}; }

KeyText TranslateVirtualKey(WPARAM virtualKey, KeyModifiers modifiers) {
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
    return FunctionKeyText(static_cast<int>(virtualKey - VK_F1) + 1, modifiers);
  }
  switch (virtualKey) {
    case VK_HOME: return NavigationKeyText(NavigationKey::Home, modifiers);
    case VK_UP: return NavigationKeyText(NavigationKey::Up, modifiers);
    case VK_PRIOR: return NavigationKeyText(NavigationKey::PageUp, modifiers);
    case VK_LEFT: return NavigationKeyText(NavigationKey::Left, modifiers);
    case VK_CLEAR: return NavigationKeyText(NavigationKey::Centre, modifiers);  // keypad 5
    case VK_RIGHT: return NavigationKeyText(NavigationKey::Right, modifiers);
    case VK_END: return NavigationKeyText(NavigationKey::End, modifiers);
    case VK_DOWN: return NavigationKeyText(NavigationKey::Down, modifiers);
    case VK_NEXT: return NavigationKeyText(NavigationKey::PageDown, modifiers);
    case VK_INSERT: return NavigationKeyText(NavigationKey::Insert, modifiers);
    case VK_DELETE: return NavigationKeyText(NavigationKey::Delete, modifiers);
    default: return {};
  }
}

char32_t JoinCharacterUnit(wchar_t unit, wchar_t* pendingHighSurrogate) {
  // Taken and then cleared, so a waiting half is dropped when anything but its second half
  // follows.
  const wchar_t high = *pendingHighSurrogate;
  *pendingHighSurrogate = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    *pendingHighSurrogate = unit;
    return 0;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (high == 0) return 0;
    // For example 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(unit) - 0xDC00);
  }
  return unit;
}
