// What the runtime knows about the pointer and the focus, kept from the window's events and read
// by QueryMouse. Needs no display: the events arrive here as plain values. Pointer buttons are
// numbered as X numbers them, whatever the window system: 1 left, 2 middle, 3 right, 4 and 5
// the wheel up and down, 8 and 9 the side buttons.
#pragma once

#include <cstdint>

struct PointerState {
  int32_t ClientWidth = 0;  // in the program's pixels
  int32_t ClientHeight = 0;
  int32_t Scale = 1;  // device pixels per program pixel: positions noted are divided by it
  bool HasFocus = false;
  bool Inside = false;  // between an enter and a leave of the client area
  int32_t X = 0;        // last known client position, in the program's pixels
  int32_t Y = 0;
  int32_t Wheel = 0;    // steps since opening, +1 up
  int32_t Buttons = 0;  // 1 left, 2 right, 4 middle, 8 and 16 the extra buttons
};

struct MouseReading {
  int32_t X = -1;
  int32_t Y = -1;
  int32_t Wheel = -1;
  int32_t Buttons = -1;
  int32_t Clip = -1;
};

// The button bit of an X pointer button (1 left, 3 right, 2 middle, 8 and 9 the side buttons),
// 0 for the wheel (4 to 7) and any other.
int32_t ButtonBit(unsigned int xButton);
// The wheel step of an X pointer button: +1 for 4 (up), -1 for 5 (down), 0 otherwise. The
// sideways wheel (6, 7) is not counted.
int32_t WheelStep(unsigned int xButton);

// The pointer moved to client position (x, y) in device pixels, inside or outside the client
// area; the Note functions all take device positions.
void NotePointerAt(PointerState* state, int32_t x, int32_t y);
// The pointer crossed into the client area at (x, y).
void NotePointerEntered(PointerState* state, int32_t x, int32_t y);
// The pointer crossed out of the client area at (x, y).
void NotePointerLeft(PointerState* state, int32_t x, int32_t y);
// The pointer left the client area at a place not told; the last position stays.
void NotePointerGone(PointerState* state);
// A button went down or up at (x, y): the bit of a real button, or a wheel step.
void NoteButtonPress(PointerState* state, unsigned int xButton, int32_t x, int32_t y);
void NoteButtonRelease(PointerState* state, unsigned int xButton, int32_t x, int32_t y);
// The window gained or lost the input focus.
void NoteFocus(PointerState* state, bool hasFocus);

// The reading QueryMouse gives: the position, wheel and buttons with clip 0 while the window has
// the focus and the pointer is over the client area (0 <= x < width, 0 <= y < height), else all -1.
MouseReading ReadMouse(const PointerState& state);
