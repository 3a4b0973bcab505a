#include "window_events.h"

#include <X11/Xutil.h>

#include <vector>

#include "key_text.h"
#include "runtime_shared.h"
#include "window_manager.h"
#include "window_property.h"

namespace {

void Queue(const WindowEvent& event) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  PushEvent(&shared.Events, event);
}

KeyModifiers ModifiersOf(unsigned int state) {
  return {(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0};
}

// The key's text, with Shift, Caps Lock and NumLock already applied to the keysym.
KeyText KeyTextOf(XKeyEvent* key) {
  KeySym keysym = NoSymbol;
  char ignored[8];
  XLookupString(key, ignored, sizeof ignored, &keysym, nullptr);
  return TranslateKey(keysym, ModifiersOf(key->state));
}

// A press of a key still held is the server's auto-repeat.
void OnKeyPress(WindowConnection* connection, XKeyEvent* key) {
  bool repeated = connection->HeldKeys.test(key->keycode);
  connection->HeldKeys.set(key->keycode);
  QueueKeyPress(KeyTextOf(key), repeated);
}

void OnKeyRelease(WindowConnection* connection, XKeyEvent* key) {
  connection->HeldKeys.reset(key->keycode);
  KeyText text = KeyTextOf(key);
  if (text.Text.empty()) return;
  Queue({EventKeyUp, KeyEventCode(text), text.IsCharacter ? 1 : 0, 0, 0});
}

void OnButtonPress(const XButtonEvent& button) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NoteButtonPress(&shared.Pointer, button.button, button.x, button.y);
  if (int32_t step = WheelStep(button.button); step != 0) {
    PushEvent(&shared.Events, {EventMouseWheel, shared.Pointer.X, shared.Pointer.Y, step, 0});
  } else if (int32_t bit = ButtonBit(button.button); bit != 0) {
    PushEvent(&shared.Events, {EventMouseDown, shared.Pointer.X, shared.Pointer.Y, bit, 0});
  }
}

void OnButtonRelease(const XButtonEvent& button) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NoteButtonRelease(&shared.Pointer, button.button, button.x, button.y);
  if (int32_t bit = ButtonBit(button.button); bit != 0) {
    PushEvent(&shared.Events, {EventMouseUp, shared.Pointer.X, shared.Pointer.Y, bit, 0});
  }
}

void OnMotion(const XMotionEvent& motion) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerAt(&shared.Pointer, motion.x, motion.y);
  PushEvent(&shared.Events, {EventMouseMove, shared.Pointer.X, shared.Pointer.Y, 0, 0});
}

void OnEnter(const XCrossingEvent& crossing) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerEntered(&shared.Pointer, crossing.x, crossing.y);
}

void OnLeave(const XCrossingEvent& crossing) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerLeft(&shared.Pointer, crossing.x, crossing.y);
}

// Focus that only moves for the length of a keyboard grab (a window manager's Alt+Tab, say)
// comes back without a change of ours; NotifyPointer reports where the keys would go if the
// focus followed the pointer, which ours never does.
bool IsLastingFocusChange(const XFocusChangeEvent& focus) {
  if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return false;
  return focus.detail != NotifyPointer;
}

void OnFocusChange(WindowConnection* connection, const XFocusChangeEvent& focus) {
  if (!IsLastingFocusChange(focus)) return;
  bool hasFocus = focus.type == FocusIn;
  connection->Focused = hasFocus;
  // Keys released while another window has the focus send us no release.
  if (!hasFocus) connection->HeldKeys.reset();
  QueueFocusChange(hasFocus);
}

// The close button leaves the window open: the program decides what a close request means.
void OnClientMessage(const WindowConnection& connection, const XClientMessageEvent& message) {
  bool isDeleteRequest = message.message_type == connection.Atoms.WmProtocols &&
                         message.format == 32 &&
                         static_cast<Atom>(message.data.l[0]) == connection.Atoms.WmDeleteWindow;
  if (isDeleteRequest) QueueCloseRequest();
}

// Another client destroyed the window: nothing can reach the program any more, so it is asked
// to close, and its way out says why and fails (EndProgram).
void OnDestroyed(WindowConnection* connection) {
  connection->Client = None;
  connection->Mapped = false;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  shared.WindowLost = "the window was destroyed by another X client";
  PushEvent(&shared.Events, {EventWindowClose, 0, 0, 0, 0});
}

// Whether any of the window can be seen, for the program's pace: mapped, not iconic, not wholly
// covered.
void NoteVisibility(const WindowConnection& connection) {
  NoteWindowShown(connection.Mapped && !connection.Iconic && !connection.Obscured);
}

void OnMapChange(WindowConnection* connection, bool mapped) {
  connection->Mapped = mapped;
  NoteVisibility(*connection);
}

void OnVisibilityChange(WindowConnection* connection, const XVisibilityEvent& visibility) {
  connection->Obscured = visibility.state == VisibilityFullyObscured;
  NoteVisibility(*connection);
}

// WM_STATE's first value is the state the window manager keeps the window in.
void OnWmStateChange(WindowConnection* connection) {
  const Atom wmState = connection->Atoms.WmState;
  const std::vector<long> state =
      ReadWindowProperty(connection->XDisplay, connection->Client, wmState, wmState, 1);
  connection->Iconic = !state.empty() && state[0] == IconicState;
  NoteVisibility(*connection);
}

// A window manager that answers the frame-extents request late, or only once it has framed the
// window, still gets the window centred frame included.
void OnPropertyChange(WindowConnection* connection, const XPropertyEvent& property) {
  if (property.atom == connection->Atoms.NetFrameExtents && property.state == PropertyNewValue) {
    CentreFrameOnceManaged(connection);
  }
  if (property.atom == connection->Atoms.WmState) OnWmStateChange(connection);
}

// The window manager has put the window in a frame. One that says how large the frame is
// (_NET_FRAME_EXTENTS) is waited for; one that does not, and is no EWMH manager, is measured.
void OnReparent(WindowConnection* connection, const XReparentEvent& reparent) {
  if (reparent.parent == connection->Root || connection->HasWindowManager) return;
  CentreFrameByGeometryOnce(connection);
}

}  // namespace

void HandleWindowEvent(WindowConnection* connection, XEvent* event) {
  if (event->xany.window != connection->Client) return;
  switch (event->type) {
    case KeyPress: OnKeyPress(connection, &event->xkey); break;
    case KeyRelease: OnKeyRelease(connection, &event->xkey); break;
    case ButtonPress: OnButtonPress(event->xbutton); break;
    case ButtonRelease: OnButtonRelease(event->xbutton); break;
    case MotionNotify: OnMotion(event->xmotion); break;
    case EnterNotify: OnEnter(event->xcrossing); break;
    case LeaveNotify: OnLeave(event->xcrossing); break;
    case FocusIn:
    case FocusOut: OnFocusChange(connection, event->xfocus); break;
    case MapNotify: OnMapChange(connection, true); break;
    case UnmapNotify: OnMapChange(connection, false); break;
    case VisibilityNotify: OnVisibilityChange(connection, event->xvisibility); break;
    case DestroyNotify: OnDestroyed(connection); break;
    case ConfigureNotify:
      KeepClientSize(connection, event->xconfigure.width, event->xconfigure.height);
      CorrectFramePlacementOnce(connection, event->xconfigure.serial);
      break;
    case ReparentNotify: OnReparent(connection, event->xreparent); break;
    case ClientMessage: OnClientMessage(*connection, event->xclient); break;
    case PropertyNotify: OnPropertyChange(connection, event->xproperty); break;
    default: break;  // the server paints the black background itself on exposure
  }
}

void DrainWindowEvents(WindowConnection* connection) {
  while (XPending(connection->XDisplay) > 0) {
    XEvent event;
    XNextEvent(connection->XDisplay, &event);
    HandleWindowEvent(connection, &event);
  }
}
