#include "platform/x11/window/key_text.h"

#include <gtest/gtest.h>

#define XK_TECHNICAL
#include <X11/keysym.h>

#include <array>
#include <string>

#include "platform/common/window/cp437.h"

namespace {

enum class Gives { Nothing, Character, Extended };

struct Case {
  const char* Name;
  unsigned long Keysym;
  KeyModifiers Modifiers;
  Gives Kind;
  int Code;  // the character's code page 437 byte or the extended key code
};

constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{true, false, false};
constexpr KeyModifiers Ctrl{false, true, false};
constexpr KeyModifiers Alt{false, false, true};
constexpr KeyModifiers CtrlAlt{false, true, true};

constexpr Case Cases[] = {
    // Control characters the program and its users know.
    {"Escape", XK_Escape, None, Gives::Character, 27},
    {"Return", XK_Return, None, Gives::Character, 13},
    {"keypad Enter", XK_KP_Enter, None, Gives::Character, 13},
    {"BackSpace", XK_BackSpace, None, Gives::Character, 8},
    {"Tab", XK_Tab, None, Gives::Character, 9},
    {"Shift+Tab", XK_ISO_Left_Tab, Shift, Gives::Character, 9},
    // Printable ASCII as itself; the keysym already carries Shift.
    {"a", XK_a, None, Gives::Character, 'a'},
    {"Shift+A", XK_A, Shift, Gives::Character, 'A'},
    {"space", XK_space, None, Gives::Character, ' '},
    {"asciitilde", XK_asciitilde, None, Gives::Character, '~'},
    {"Alt+a", XK_a, Alt, Gives::Character, 'a'},
    // Ctrl with a letter gives its control code; with other characters the character.
    {"Ctrl+c", XK_c, Ctrl, Gives::Character, 3},
    {"Ctrl+Shift+Z", XK_Z, Ctrl, Gives::Character, 26},
    {"Ctrl+1", XK_1, Ctrl, Gives::Character, '1'},
    // Latin-1 keysyms through the code page's upper half.
    {"eacute", XK_eacute, None, Gives::Character, 0x82},
    {"Adiaeresis", XK_Adiaeresis, None, Gives::Character, 0x8E},
    {"ssharp", XK_ssharp, None, Gives::Character, 0xE1},
    {"sterling", XK_sterling, None, Gives::Character, 0x9C},
    {"degree", XK_degree, None, Gives::Character, 0xF8},
    {"nobreakspace", XK_nobreakspace, None, Gives::Character, 0xFF},
    {"Atilde (not in the code page)", XK_Atilde, None, Gives::Nothing, 0},
    {"copyright (not in the code page)", XK_copyright, None, Gives::Nothing, 0},
    // Unicode keysyms and the older Greek and technical ones.
    {"U+2591 light shade", 0x1002591, None, Gives::Character, 0xB0},
    {"U+03C0 pi", 0x10003C0, None, Gives::Character, 0xE3},
    {"U+20AC euro (not in the code page)", XK_EuroSign, None, Gives::Nothing, 0},
    {"Greek_pi", XK_Greek_pi, None, Gives::Character, 0xE3},
    {"Greek_mu as the micro sign", XK_Greek_mu, None, Gives::Character, 0xE6},
    {"Greek_beta as sharp s", XK_Greek_beta, None, Gives::Character, 0xE1},
    {"lessthanequal", XK_lessthanequal, None, Gives::Character, 0xF3},
    // The keypad with NumLock on.
    {"KP_5", XK_KP_5, None, Gives::Character, '5'},
    {"KP_Decimal", XK_KP_Decimal, None, Gives::Character, '.'},
    {"KP_Add", XK_KP_Add, None, Gives::Character, '+'},
    // Function keys, by modifier.
    {"F1", XK_F1, None, Gives::Extended, 59},
    {"F10", XK_F10, None, Gives::Extended, 68},
    {"F11", XK_F11, None, Gives::Extended, 133},
    {"F12", XK_F12, None, Gives::Extended, 134},
    {"Shift+F1", XK_F1, Shift, Gives::Extended, 84},
    {"Shift+F11", XK_F11, Shift, Gives::Extended, 135},
    {"Ctrl+F10", XK_F10, Ctrl, Gives::Extended, 103},
    {"Ctrl+F12", XK_F12, Ctrl, Gives::Extended, 138},
    {"Alt+F4, as the close button", XK_F4, Alt, Gives::Extended, 107},
    {"Alt+F12", XK_F12, Alt, Gives::Extended, 140},
    {"Ctrl+Alt+F1: Alt wins", XK_F1, CtrlAlt, Gives::Extended, 104},
    // The navigation block and the keypad without NumLock.
    {"Home", XK_Home, None, Gives::Extended, 71},
    {"Up", XK_Up, None, Gives::Extended, 72},
    {"PageUp", XK_Prior, None, Gives::Extended, 73},
    {"Left", XK_Left, None, Gives::Extended, 75},
    {"Right", XK_Right, None, Gives::Extended, 77},
    {"End", XK_End, None, Gives::Extended, 79},
    {"Down", XK_Down, None, Gives::Extended, 80},
    {"PageDown", XK_Next, None, Gives::Extended, 81},
    {"Insert", XK_Insert, None, Gives::Extended, 82},
    {"Delete", XK_Delete, None, Gives::Extended, 83},
    {"KP_Home", XK_KP_Home, None, Gives::Extended, 71},
    {"KP_Begin (keypad 5)", XK_KP_Begin, None, Gives::Extended, 76},
    {"KP_Delete", XK_KP_Delete, None, Gives::Extended, 83},
    {"Shift+Home", XK_Home, Shift, Gives::Extended, 71},
    {"Ctrl+Left", XK_Left, Ctrl, Gives::Extended, 115},
    {"Ctrl+PageUp", XK_Prior, Ctrl, Gives::Extended, 132},
    {"Alt+Delete", XK_Delete, Alt, Gives::Extended, 163},
    {"Alt+KP_Begin has no code of its own", XK_KP_Begin, Alt, Gives::Extended, 76},
    // Keys that give nothing.
    {"Shift_L", XK_Shift_L, Shift, Gives::Nothing, 0},
    {"Control_L", XK_Control_L, Ctrl, Gives::Nothing, 0},
    {"Caps_Lock", XK_Caps_Lock, None, Gives::Nothing, 0},
    {"no keysym", 0, None, Gives::Nothing, 0},
};

std::string ExpectedText(const Case& row) {
  switch (row.Kind) {
    case Gives::Nothing: return "";
    case Gives::Character: return std::string(1, static_cast<char>(row.Code));
    case Gives::Extended: return std::string{'\xFF', static_cast<char>(row.Code)};
  }
  return "";
}

TEST(KeyText, TranslatesEachKeyOfTheTable) {
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    KeyText key = TranslateKey(row.Keysym, row.Modifiers);
    EXPECT_EQ(key.Text, ExpectedText(row));
    EXPECT_EQ(key.IsCharacter, row.Kind == Gives::Character);
    EXPECT_EQ(KeyEventCode(key), row.Code);
  }
}

TEST(KeyText, CloseButtonTextIsTheCodeOfAltF4) {
  EXPECT_EQ(CloseButtonKeyText, std::string("\xFF\x6B"));
  EXPECT_EQ(TranslateKey(XK_F4, Alt).Text, CloseButtonKeyText);
}

// Each byte of the upper half is reached from exactly one code point, apart from the two
// bytes that also stand for a Greek letter: a typo in the table would leave a byte unreachable.
TEST(Cp437, EveryByteHasItsCodePoint) {
  std::array<int, 256> reached{};
  for (char32_t c = 0; c < 0x10000; ++c) {
    int byte = Cp437FromCodePoint(c);
    if (byte < 0) continue;
    ASSERT_LT(byte, 256);
    ++reached[byte];
  }
  for (int byte = 0; byte < 256; ++byte) {
    int expected = byte == 0xE1 || byte == 0xE6 ? 2 : 1;
    EXPECT_EQ(reached[byte], expected) << "byte 0x" << std::hex << byte;
  }
  EXPECT_EQ(Cp437FromCodePoint(0x1F600), -1);
}

}  // namespace
