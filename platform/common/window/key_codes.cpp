/*
 * Turns key presses into the text ReadKey returns. Function and navigation keys take their code
 * from blocks or a table and share one helper that puts the prefix before it; character keys go
 * through code page 437 instead. KeyEventCode then reduces either form to a number.
 */
#include "key_codes.h"

#include <array>

#include "cp437.h"

namespace {

constexpr char ExtendedKeyPrefix = '\xFF';

struct NavigationCodes {
  int Plain;
  int Control;
  int Alt;  // 0: Alt gives the plain code
};

// In the order of NavigationKey.
constexpr std::array<NavigationCodes, 11> NavigationKeyCodes = {{
    {71, 119, 151},  // Home
    {72, 141, 152},  // Up
    {73, 132, 153},  // PageUp
    {75, 115, 155},  // Left
    {76, 143, 0},    // Centre
    {77, 116, 157},  // Right
    {79, 117, 159},  // End
    {80, 145, 160},  // Down
    {81, 118, 161},  // PageDown
    {82, 146, 162},  // Insert
    {83, 147, 163},  // Delete
}};

KeyText Extended(int code) {
  // Braces make a string of these two characters; parentheses would select the count-and-character
  // constructor.
  return {std::string{ExtendedKeyPrefix, static_cast<char>(code)}, false};
}

char32_t ControlCharacter(char32_t codePoint) {
  if (codePoint >= U'a' && codePoint <= U'z') return codePoint - U'a' + 1;
  if (codePoint >= U'A' && codePoint <= U'Z') return codePoint - U'A' + 1;
  // Non-letters pass unchanged, so Ctrl+1 still gives "1".
  return codePoint;
}

}  // namespace

// F1..F10 run in blocks of ten per modifier; F11 and F12 come in pairs after them.
KeyText FunctionKeyText(int number, KeyModifiers modifiers) {
  int shiftLevel = modifiers.Alt ? 3 : modifiers.Control ? 2 : modifiers.Shift ? 1 : 0;
  if (number <= 10) {
    constexpr int FirstOfBlock[] = {59, 84, 94, 104};
    // Ctrl+F3 gives 94 + 3 - 1 = 96.
    return Extended(FirstOfBlock[shiftLevel] + number - 1);
  }
  // Alt+F12 gives 133 + 6 + 1 = 140.
  return Extended(133 + 2 * shiftLevel + (number - 11));
}

KeyText NavigationKeyText(NavigationKey key, KeyModifiers modifiers) {
  const NavigationCodes& codes = NavigationKeyCodes[static_cast<size_t>(key)];
  // With Alt and Ctrl both held, Centre falls through to its Control code, 143.
  if (modifiers.Alt && codes.Alt != 0) return Extended(codes.Alt);
  if (modifiers.Control) return Extended(codes.Control);
  return Extended(codes.Plain);
}

KeyText CharacterKeyText(char32_t codePoint, KeyModifiers modifiers) {
  if (codePoint == 0) return {};
  if (modifiers.Control) codePoint = ControlCharacter(codePoint);
  int cp437 = Cp437FromCodePoint(codePoint);
  if (cp437 < 0) return {};
  return {std::string(1, static_cast<char>(cp437)), true};
}

int32_t KeyEventCode(const KeyText& key) {
  if (key.Text.empty()) return 0;
  // The last byte serves both forms; unsigned keeps bytes above 127 positive.
  return static_cast<unsigned char>(key.Text.back());
}
