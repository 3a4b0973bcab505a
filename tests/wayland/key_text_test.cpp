#include "platform/wayland/window/key_text.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

namespace {

constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{true, false, false};
constexpr KeyModifiers Ctrl{false, true, false};

struct Case {
  const char* Name;
  xkb_keysym_t Keysym;
  KeyModifiers Modifiers;
  const char* Text;  // what ReadKey gives, empty for nothing
};

// The texts are key_codes.h's, as the X11 runtime gives them for the same keysyms: these rows
// check that xkbcommon's keysyms reach them.
const Case Cases[] = {
    // Characters through xkbcommon's own table, the control ones included.
    {"Escape", XKB_KEY_Escape, None, "\x1B"},
    {"Return", XKB_KEY_Return, None, "\r"},
    {"keypad Enter", XKB_KEY_KP_Enter, None, "\r"},
    {"BackSpace", XKB_KEY_BackSpace, None, "\b"},
    {"Tab", XKB_KEY_Tab, None, "\t"},
    {"Shift+Tab", XKB_KEY_ISO_Left_Tab, Shift, "\t"},
    {"a", XKB_KEY_a, None, "a"},
    {"Ctrl+a", XKB_KEY_a, Ctrl, "\x01"},
    {"keypad 5 with NumLock", XKB_KEY_KP_5, None, "5"},
    {"Greek alpha, a legacy keysym", XKB_KEY_Greek_alpha, None, "\xE0"},
    {"a Unicode keysym", 0x010000E9, None, "\x82"},  // e acute
    // Function and navigation keys as 255 and the extended code.
    {"F1", XKB_KEY_F1, None, "\xFF\x3B"},
    {"Shift+F1", XKB_KEY_F1, Shift, "\xFF\x54"},
    {"F12", XKB_KEY_F12, None, "\xFF\x86"},
    {"Home", XKB_KEY_Home, None, "\xFF\x47"},
    {"keypad Home without NumLock", XKB_KEY_KP_Home, None, "\xFF\x47"},
    {"Delete, not U+007F", XKB_KEY_Delete, None, "\xFF\x53"},
    // Keys that type nothing.
    {"Shift alone", XKB_KEY_Shift_L, Shift, ""},
    {"the euro sign, not in the code page", XKB_KEY_EuroSign, None, ""},
};

TEST(WaylandKeyText, KeysymsGiveTheTextsTheProgramReads) {
  for (const Case& c : Cases) {
    EXPECT_EQ(TranslateKeysym(c.Keysym, c.Modifiers).Text, std::string(c.Text)) << c.Name;
  }
}

}  // namespace
