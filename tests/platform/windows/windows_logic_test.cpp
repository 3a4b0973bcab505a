// The Win32 runtime's own logic: captions cut to 127 characters in UTF-16, the locale's first
// character, key messages to key texts, the first caption, the window's place clear of the
// taskbar, the clock against QueryPerformanceCounter, names outside the ANSI code page in the
// arguments and in files.
// This program carries no manifest, so its ANSI code page is the locale's, not UTF-8. Built for Windows and run under Wine by the Linux
// tests; no test framework is built for Windows here, so each table names its failing rows and
// the exit status is the number of them.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime_clock.h"
#include "tests/platform/clock_checks.h"
#include "wide_text.h"
#include "picture/regular_file.h"
#include "window/graphics_window.h"
#include "window_keys.h"
#include "window_thread.h"

namespace {

int failures = 0;

void Expect(bool holds, const char* table, const char* row) {
  if (holds) return;
  ++failures;
  std::printf("FAILED  %s: %s\n", table, row);
}

struct CaptionCase {
  const char* Name;
  std::string Text;
  std::wstring Caption;
};

void CaptionsKeepWholeCharacters() {
  const std::string a127(127, 'a');
  const std::wstring wa127(127, L'a');
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
  const CaptionCase cases[] = {
      {"plain text", "Vendrasil v1 / FPS: 60", L"Vendrasil v1 / FPS: 60"},
      {"a separator of three UTF-8 bytes",
       "69\xE2\x80\xAF"
       "696",
       L"69\u202F696"},
      {"128 characters lose the last", a127 + "b", wa127},
      {"a pair as the 127th character stays", a127.substr(1) + grin,
       wa127.substr(1) + L"\xD83D\xDE00"},
      {"a pair as the 128th character goes whole", a127 + grin, wa127},
      {"the text ends at its NUL", std::string("ab\0cd", 5), L"ab"},
      {"a malformed byte becomes U+FFFD",
       "a\xFF"
       "b",
       L"a\uFFFDb"},
      {"empty", "", L""},
  };
  for (const CaptionCase& c : cases) {
    Expect(CaptionFromUtf8(c.Text) == c.Caption, "CaptionFromUtf8", c.Name);
  }
}

struct SeparatorCase {
  const char* Name;
  const wchar_t* Setting;
  std::string Character;
};

void SeparatorIsOneWholeCharacter() {
  const SeparatorCase cases[] = {
      {"empty", L"", ""},
      {"a full stop", L".", "."},
      {"only the first of several", L"'x", "'"},
      {"no-break space", L"\u00A0", "\xC2\xA0"},
      {"narrow no-break space", L"\u202F", "\xE2\x80\xAF"},
      {"a pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"half a pair", L"\xD83D", ""},
      {"the second half alone", L"\xDE00", ""},
  };
  for (const SeparatorCase& c : cases) {
    Expect(FirstCharacterAsUtf8(c.Setting) == c.Character, "FirstCharacterAsUtf8", c.Name);
  }
}

struct UnitsCase {
  const char* Name;
  std::wstring Units;
  std::u32string Characters;
};

void CharacterUnitsJoin() {
  const UnitsCase cases[] = {
      {"plain", L"ab", U"ab"},
      {"a pair", L"\xD83D\xDE00", U"\U0001F600"},
      {"half a pair before a plain unit",
       L"\xD83D"
       L"a",
       U"a"},
      {"the second half alone",
       L"\xDE00"
       L"a",
       U"a"},
  };
  for (const UnitsCase& c : cases) {
    wchar_t pending = 0;
    std::u32string characters;
    for (wchar_t unit : c.Units) {
      if (char32_t character = JoinCharacterUnit(unit, &pending); character != 0) {
        characters += character;
      }
    }
    Expect(characters == c.Characters, "JoinCharacterUnit", c.Name);
  }
}

struct KeyCase {
  const char* Name;
  WPARAM VirtualKey;
  KeyModifiers Modifiers;
  std::string Text;
};

void KeysWithoutCharactersGiveExtendedCodes() {
  const KeyModifiers none{};
  const KeyModifiers shift{true, false, false};
  const KeyModifiers ctrl{false, true, false};
  const KeyModifiers alt{false, false, true};
  const KeyCase cases[] = {
      {"F1", VK_F1, none, "\xFF\x3B"},
      {"Shift+F10", VK_F10, shift, "\xFF\x5D"},
      {"Alt+F12", VK_F12, alt, "\xFF\x8C"},
      {"Ctrl+Home", VK_HOME, ctrl, "\xFF\x77"},
      {"keypad 5 without NumLock", VK_CLEAR, none, "\xFF\x4C"},
      {"Delete", VK_DELETE, none, "\xFF\x53"},
      {"a letter arrives as a character", 'A', none, ""},
      {"Esc arrives as a character", VK_ESCAPE, none, ""},
      {"Shift alone", VK_SHIFT, shift, ""},
  };
  for (const KeyCase& c : cases) {
    Expect(TranslateVirtualKey(c.VirtualKey, c.Modifiers).Text == c.Text, "TranslateVirtualKey",
           c.Name);
  }
}

struct PlacementCase {
  const char* Name;
  RECT Work;
  int32_t Width;
  int32_t Height;
  POINT Corner;
};

// The client area is centred on a 1920 x 1080 monitor, the frame around it (3 pixels at the
// sides and bottom, 26 at the top); a window that would then reach the taskbar is centred on
// the work area as a whole.
void WindowsStayOffTheTaskbar() {
  const RECT monitor{0, 0, 1920, 1080};
  const PlacementCase cases[] = {
      {"the default picture clears a bottom taskbar", {0, 0, 1920, 1040}, 924, 660, {495, 184}},
      {"a tall photo would reach a bottom taskbar", {0, 0, 1920, 1040}, 1085, 1000, {414, 5}},
      {"a tall photo would reach a top taskbar", {0, 40, 1920, 1080}, 1085, 1000, {414, 45}},
      // Past the work area's edges alike, so that the picture's middle is on the screen.
      {"taller than the work area", {0, 0, 1920, 1040}, 1900, 1060, {7, -24}},
      {"larger than the work area", {0, 0, 1920, 1040}, 2100, 1125, {-93, -57}},
  };
  for (const PlacementCase& c : cases) {
    const RECT frame{-3, -26, c.Width + 3, c.Height + 3};
    const POINT corner = PlaceFrameOn(monitor, c.Work, frame, c.Width, c.Height);
    Expect(corner.x == c.Corner.x && corner.y == c.Corner.y, "PlaceFrameOn", c.Name);
  }
}

// The first caption: this program's own file name, less its folder and its ".exe".
void FirstCaptionIsTheExecutablesName() {
  Expect(ExecutableName() == L"windows_logic_tests", "ExecutableName", "this program");
}

double OffsetFromPerformanceCounter(const CounterClock& clock) {
  return OffsetFromReference([&] { return ReadClock(clock); }, PerformanceCounterSeconds);
}

// As on Linux: the fallback is the reference itself; SecondsNow never goes back and agrees
// with QueryPerformanceCounter; a fresh calibration's rate, measured over half a second, drifts
// less than a millisecond a minute.
void ClockKeepsWithThePerformanceCounter() {
  std::printf("clock: %s\n",
              RuntimeClock().UsesCounter ? "time-stamp counter" : "QueryPerformanceCounter");
  Expect(std::fabs(OffsetFromPerformanceCounter(CounterClock{})) < 1e-3, "ReadClock",
         "the fallback is QueryPerformanceCounter");
  double previous = SecondsNow();
  bool forward = true;
  for (int reading = 0; reading < 1000000; ++reading) {
    const double now = SecondsNow();
    forward = forward && now >= previous;
    previous = now;
  }
  Expect(forward, "SecondsNow", "never goes back over a million readings");
  Expect(std::fabs(OffsetFromPerformanceCounter(RuntimeClock())) < 1e-3, "SecondsNow",
         "within a millisecond of QueryPerformanceCounter");
  if (!CpuHasInvariantCounter()) return;
  const CounterClock clock = CalibrateCounterClock(0.02);
  Expect(clock.UsesCounter, "CalibrateCounterClock", "an invariant counter runs");
  const double startOffset = OffsetFromPerformanceCounter(clock);
  const double start = PerformanceCounterSeconds();
  Sleep(500);
  const double span = PerformanceCounterSeconds() - start;
  const double drift = OffsetFromPerformanceCounter(clock) - startOffset;
  std::printf("clock: drift %.3f us over %.3f s\n", drift * 1e6, span);
  Expect(std::fabs(drift / span * 60.0) < MostDriftPerMinute, "CalibrateCounterClock",
         "drifts less than a millisecond a minute");
  Expect(std::fabs(startOffset) < 1e-4, "CalibrateCounterClock", "starts on the reference");
}

// Cyrillic and CJK, which no ANSI code page holds together; the test command passes it as this
// program's first argument.
const std::string ForeignName = "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE \xE5\x86\x99\xE7\x9C\x9F";

void ArgumentsArriveAsUtf8(int argc, char** argv) {
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  Expect(arguments.size() == 2 && arguments[1] == ForeignName, "ProgramArguments",
         "a name outside the ANSI code page");
}

void FilesOpenByTheirUtf8Names() {
  const std::wstring wide = L"windows_logic_tests " + WideFromUtf8(ForeignName) + L".txt";
  HANDLE made = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Expect(made != INVALID_HANDLE_VALUE, "OpenRegularFile", "the test's file is made");
  if (made == INVALID_HANDLE_VALUE) return;
  CloseHandle(made);
  RegularFile* file = nullptr;
  Expect(OpenRegularFile(Utf8FromWide(wide.data(), wide.size()), &file).empty() && file != nullptr,
         "OpenRegularFile", "a name outside the ANSI code page");
  if (file != nullptr) CloseRegularFile(file);
  file = nullptr;
  Expect(OpenRegularFile("windows_logic_tests missing.txt", &file) ==
             "cannot open it: No such file or directory",
         "OpenRegularFile", "a missing file is named as one");
  DeleteFileW(wide.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  CaptionsKeepWholeCharacters();
  SeparatorIsOneWholeCharacter();
  CharacterUnitsJoin();
  KeysWithoutCharactersGiveExtendedCodes();
  FirstCaptionIsTheExecutablesName();
  WindowsStayOffTheTaskbar();
  ArgumentsArriveAsUtf8(argc, argv);
  FilesOpenByTheirUtf8Names();
  ClockKeepsWithThePerformanceCounter();
  std::printf("%d failed\n", failures);
  return failures;
}
