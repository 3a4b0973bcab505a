#include "tests/support/x_input.h"

#include <X11/extensions/XTest.h>

namespace {

// Coordinates translate through the server, so a window placed by a manager works too.
void ClientToRoot(Display* display, Window window, int x, int y, int* rootX, int* rootY) {
  *rootX = x;
  *rootY = y;
  if (window == 0) return;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, rootX, rootY, &child);
}

}  // namespace

void MovePointer(Display* display, Window window, int x, int y) {
  int rootX = 0;
  int rootY = 0;
  ClientToRoot(display, window, x, y, &rootX, &rootY);
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  XSync(display, False);
}

void PressButton(Display* display, unsigned button, bool down) {
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XSync(display, False);
}

void PressKey(Display* display, unsigned long keysym, bool down) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  XSync(display, False);
}

void TapKey(Display* display, unsigned long keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

void SendCloseRequest(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}
