/*
 * Folds pointer, button and focus events into a PointerState, from which ReadMouse derives one
 * reading. Positions are scaled down as they are noted, so Scale must be set before the first
 * event. Nothing here locks; callers sharing a state between threads must do so.
 */
#include "pointer_state.h"

#include "window_scale.h"

int32_t ButtonBit(unsigned int xButton) {
  switch (xButton) {
    case 1: return 1;
    case 3: return 2;
    case 2: return 4;
    case 8: return 8;
    case 9: return 16;
    default: return 0;
  }
}

int32_t WheelStep(unsigned int xButton) {
  if (xButton == 4) return 1;
  if (xButton == 5) return -1;
  return 0;
}

void NotePointerAt(PointerState* state, int32_t x, int32_t y) {
  state->X = LogicalCoordinate(x, state->Scale);
  state->Y = LogicalCoordinate(y, state->Scale);
}

void NotePointerEntered(PointerState* state, int32_t x, int32_t y) {
  state->Inside = true;
  NotePointerAt(state, x, y);
}

void NotePointerLeft(PointerState* state, int32_t x, int32_t y) {
  state->Inside = false;
  NotePointerAt(state, x, y);
}

// The old position can still lie within the client area, so clearing Inside is what makes
// ReadMouse report -1.
void NotePointerGone(PointerState* state) { state->Inside = false; }

void NoteButtonPress(PointerState* state, unsigned int xButton, int32_t x, int32_t y) {
  state->Buttons |= ButtonBit(xButton);
  // A wheel button has no bit and a real button no step, so one of these two lines changes
  // nothing.
  state->Wheel += WheelStep(xButton);
  NotePointerAt(state, x, y);
}

void NoteButtonRelease(PointerState* state, unsigned int xButton, int32_t x, int32_t y) {
  // For a wheel button the mask is all ones, so its release changes no button and no step.
  state->Buttons &= ~ButtonBit(xButton);
  NotePointerAt(state, x, y);
}

void NoteFocus(PointerState* state, bool hasFocus) { state->HasFocus = hasFocus; }

MouseReading ReadMouse(const PointerState& state) {
  // While a button is held the pointer stays grabbed by the window and its events report
  // positions outside the client area; those count as outside.
  bool overClient = state.Inside && state.X >= 0 && state.Y >= 0 && state.X < state.ClientWidth &&
                    state.Y < state.ClientHeight;
  if (!state.HasFocus || !overClient) return {};
  return {state.X, state.Y, state.Wheel, state.Buttons, 0};
}
