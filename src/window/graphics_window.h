// The graphics-window runtime: the window, its events, the pointer, the keys and the clock.
// The runtime creates the window and handles all of its events on a thread of its own; every
// operation here is called from the program's thread. One implementation per platform is
// linked in: platform/x11/window (with platform/posix) or platform/windows/window (with
// platform/windows/runtime); platform/README.md lists what a platform provides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform_types.h"

// Five signed 32-bit fields: the type, then four values that depend on it.
struct WindowEvent {
  int32_t Type;
  int32_t Value1;
  int32_t Value2;
  int32_t Value3;
  int32_t Value4;
};
static_assert(sizeof(WindowEvent) == 20);

// Event types. Only EventWindowClose has a fixed value; the others are this runtime's own.
inline constexpr int32_t EventKeyDown =
    1;  // Value1: key code as ReadKey's text, Value2: 1 if a character key
inline constexpr int32_t EventKeyUp = 2;       // likewise
inline constexpr int32_t EventMouseMove = 3;   // Value1, Value2: client position
inline constexpr int32_t EventMouseDown = 4;   // Value1, Value2: position, Value3: button bit
inline constexpr int32_t EventMouseUp = 5;     // likewise
inline constexpr int32_t EventMouseWheel = 6;  // Value1, Value2: position, Value3: +1 up, -1 down
inline constexpr int32_t EventFocusIn = 7;
inline constexpr int32_t EventFocusOut = 8;
inline constexpr int32_t EventWindowClose = 13;

// Not a Windows-desktop operation: the window systems the program can open its window on, when
// it carries more than one and chooses between them at run time; one name otherwise.
std::vector<std::string> WindowSystemNames();

// Not a Windows-desktop operation: the next window opens on the named one of
// WindowSystemNames(), whether or not another could be reached; empty lets the runtime choose.
void SelectWindowSystem(const std::string& name);

// The driver of the next window; "GDI" is the one the program uses.
void SelectDriver(const std::string& name);

// Opens the window and returns once it is mapped and has the input focus: client area exactly
// width x height, not resizable, centred on the monitor under the pointer, captioned with the
// executable's name. Sizes below 1 or an unsupported depth open no window.
void OpenGraphicsWindow(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages,
                        int32_t flags, int32_t refreshRate);

// Not a Windows-desktop operation: the windows opened from now on show each of the program's
// pixels as scale x scale pixels of the screen, and the runtime speaks of the window, the work
// area and the pointer in the program's pixels; 0 (the default) takes the desktop's scale.
void SetWindowScale(int32_t scale);

// Not a Windows-desktop operation: the largest client area, in the program's pixels at the
// window's scale, a window opened now may have for the whole window, frame included, to fit
// in the work area of the monitor it opens on (the one under the pointer). False, with nothing
// set, when there is no display to ask.
bool QueryWorkArea(int32_t* clientWidth, int32_t* clientHeight);

// Not a Windows-desktop operation: why the last OpenGraphicsWindow opened no window (one line),
// or empty when the window is open.
std::string GraphicsWindowFailure();

// Not a Windows-desktop operation: shows one line that says why the program cannot go on, on
// stderr when the process has one, else where a desktop user sees it.
void ShowFailureLine(const std::string& line);

// Not a Windows-desktop operation: the text as one line of a terminal may show it, control
// characters written as \xNN; for names and reasons that come from outside the program.
std::string PrintableText(const std::string& text);

// Where ShowHelpText writes: the output (help, version) or the error output (usage errors).
enum class TextStream { Output, Errors };

// Not a Windows-desktop operation: writes a text of whole lines (UTF-8) to the stream when the
// process has it, else where a desktop user sees it (the parent's console, a message box).
// False when the text could not be written.
bool ShowHelpText(const std::string& text, TextStream stream);

// Not a Windows-desktop operation: true when ShowHelpText would show a text for the stream in a
// window of its own (a message box, for a Windows program started without a console) rather
// than write it, so that the text can be laid out for proportional type.
bool ShowsHelpTextInWindow(TextStream stream);

// Not a Windows-desktop operation: the program's arguments as UTF-8, its own name first; on
// Linux argv itself, on Windows the system's UTF-16 command line converted.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The caption becomes the text's first 127 characters. The text is UTF-8.
void SetCaption(const std::string& text);

// The window's native handle, fixed for the run; null when no window is open.
HWND GetNativeWindowHandle();

// While the window has the focus and the pointer is over its client area: the client position,
// the wheel steps since opening (+1 up), the button bits (1 left, 2 right, 4 middle, 8 and 16
// extra) and clip 0. Otherwise all five are -1.
void QueryMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip);

// Moves the oldest queued event into *event and returns non-zero; returns 0 when none is queued.
int32_t PollWindowEvent(WindowEvent* event);

// Not a Windows-desktop operation: false while the window cannot be seen (minimised, unmapped,
// wholly covered), when presenting a frame would show nobody anything; true otherwise.
bool GraphicsWindowShown();

// Sleeps for the given milliseconds.
void PauseMs(int32_t milliseconds);

// Removes and returns the oldest pending key as text, empty when none: a character key as one
// code page 437 character (Esc is 27), any other key as the character 255 and a key code.
std::string ReadKey();

// Seconds from an arbitrary origin, from a monotonic high-resolution counter.
double SecondsNow();

// Closes the window and ends the process with the status.
[[noreturn]] void EndProgram(int32_t status);
