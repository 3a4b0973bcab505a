// Real input for a window on a test server, through XTest: the server treats it as coming from
// the pointer and keyboard. Each call flushes, so the input is on its way when it returns.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

// Moves the pointer to the window's client position (x, y), or to the screen's (x, y) when
// `window` is 0.
void MovePointer(Display* display, Window window, int x, int y);
void PressButton(Display* display, unsigned button, bool down);
void PressKey(Display* display, unsigned long keysym, bool down);
// Presses and releases the key.
void TapKey(Display* display, unsigned long keysym);
// Sends the window a WM_PROTOCOLS client message naming `protocol` (an atom's name).
void SendProtocolMessage(Display* display, Window window, const char* protocol);
// What a window manager's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
void SendCloseRequest(Display* display, Window window);

// Input sent at a steady rate from a thread of its own, over a connection of its own, until
// stopped: a fast mouse, a repeating key. `send` gets the connection and the tick's number.
struct InputStream {
  struct Running;
  Running* State = nullptr;
};
// False when the display cannot be opened.
bool StartInputStream(InputStream* stream, const std::string& displayName, int perSecond,
                      std::function<void(Display*, long tick)> send);
// How many ticks the stream has sent so far.
long InputStreamTicks(const InputStream& stream);
// Stops the thread and returns how many ticks it sent; safe on a stream that never started.
long StopInputStream(InputStream* stream);

// Releases the key and presses it again at once, as a program that injects key repeats does
// (the server ignores a second press of a key that is down).
void RepeatKey(Display* display, unsigned long keysym);
// Sets the server's own auto-repeat of held keys: the first repeat after `delayMs`, then one
// every `intervalMs`. *previousDelayMs and *previousIntervalMs (when given) receive the old ones.
void SetKeyRepeat(Display* display, unsigned delayMs, unsigned intervalMs,
                  unsigned* previousDelayMs = nullptr, unsigned* previousIntervalMs = nullptr);
