// What a test reads of a window through its own X connection: properties, the caption, the
// size hints, the focus, and the program's window found by its _NET_WM_PID.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

// The property's data as bytes, empty when unset. Format-32 data arrives as C longs, so each
// item is sizeof(long) bytes. *type and *format (when given) receive what the server reports.
std::vector<unsigned char> ReadProperty(Display* display, Window window, const char* name,
                                        Atom* type = nullptr, int* format = nullptr);
// A format-32 property as its longs.
std::vector<long> ReadLongs(Display* display, Window window, const char* name);
// A format-8 property as text.
std::string ReadText(Display* display, Window window, const char* name, Atom* type = nullptr);
// An atom-list property (_NET_SUPPORTED, _NET_WM_ALLOWED_ACTIONS) as the atoms' names.
std::vector<std::string> ReadAtomNames(Display* display, Window window, const char* name);

// _NET_WM_NAME as UTF-8, empty when unset.
std::string ReadUtf8Caption(Display* display, Window window);
// WM_NAME as its bytes (Latin-1), empty when unset.
std::string ReadLatin1Caption(Display* display, Window window);

// The window's client size.
void ReadClientSize(Display* display, Window window, int* width, int* height);
// WM_NORMAL_HINTS' minimum and maximum sizes; false when the hints lack them.
bool ReadSizeLimits(Display* display, Window window, int* minWidth, int* minHeight, int* maxWidth,
                    int* maxHeight);
// The window that holds the input focus.
Window ReadInputFocus(Display* display);
// The top-level window's position on the root, frame excluded.
void ReadRootPosition(Display* display, Window window, int* x, int* y);

// The viewable window whose _NET_WM_PID is `pid`, or 0 after `timeoutMs`.
Window FindProgramWindow(Display* display, pid_t pid, int timeoutMs);
// Waits up to `timeoutMs` for _NET_WM_NAME to start with `prefix`; returns the last caption seen.
std::string WaitForCaption(Display* display, Window window, const std::string& prefix,
                           int timeoutMs);
// Waits up to `timeoutMs` for _NET_WM_NAME to grow past `size` bytes, as it does when the
// frame rate is first shown; returns the last caption seen.
std::string WaitForLongerCaption(Display* display, Window window, size_t size, int timeoutMs);

// Counts the caption's updates: the program sets it again about once a second while it draws
// frames, even when the text stays the same, so counting updates shows frames being drawn.
struct CaptionWatch {
  Display* XDisplay = nullptr;
  Window Watched = 0;
  int Updates = 0;
};
// Starts counting the window's caption updates from now on.
void StartCaptionWatch(CaptionWatch* watch, Display* display, Window window);
// Waits up to `timeoutMs` until `more` updates have come beyond those counted so far (counting
// any that arrived since the last call); false if they do not come.
bool WaitForCaptionUpdates(CaptionWatch* watch, int more, int timeoutMs);
// The frame count the caption shows after "FPS: ", or -1 when it shows none.
int CaptionFrameRate(const std::string& caption);
// The particle count the caption shows after "#Particles: ", its thousands separators left
// out; -1 when it shows none.
long CaptionParticleCount(const std::string& caption);

// Replaces Xlib's default error handler, which ends the process, for a test process that runs
// no window code of its own: a window that vanishes while the test reads it (a program that
// just ended, a manager's frame) then reads as empty instead of ending the test.
void TolerateVanishedWindows();
