#include "window_messages.h"

#include "runtime_shared.h"
#include "wide_text.h"
#include "window_dpi.h"
#include "window_keys.h"

namespace {

// Pointer buttons as the shared pointer state numbers them.
constexpr unsigned int LeftButton = 1;
constexpr unsigned int MiddleButton = 2;
constexpr unsigned int RightButton = 3;
constexpr unsigned int WheelUp = 4;
constexpr unsigned int WheelDown = 5;
constexpr unsigned int FirstSideButton = 8;
constexpr unsigned int SecondSideButton = 9;

// Touched by the window's thread alone.
struct MessageState {
  bool TrackingLeave = false;  // a WM_MOUSELEAVE has been asked for
  int WheelRemainder = 0;      // wheel movement short of a whole step
  wchar_t HighSurrogate = 0;   // the first half of a character still to come
};
MessageState& State() {
  static MessageState state;
  return state;
}

int32_t LowWordX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t HighWordY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

// A key message of a key that was already down: the keyboard's auto-repeat.
bool IsRepeat(LPARAM lParam) { return (lParam & (LPARAM{1} << 30)) != 0; }

// Keys that type no character; the others arrive as WM_CHAR. Alt+F4 goes on to the default
// handling, which turns it into the close request.
bool OnKeyDown(WPARAM virtualKey, LPARAM lParam) {
  KeyModifiers modifiers = HeldModifiers();
  if (virtualKey == VK_F4 && modifiers.Alt) return false;
  KeyText key = TranslateVirtualKey(virtualKey, modifiers);
  if (key.Text.empty()) return false;
  QueueKeyPress(key, IsRepeat(lParam));
  return true;
}

bool OnKeyUp(WPARAM virtualKey) {
  KeyText key = TranslateVirtualKey(virtualKey, HeldModifiers());
  if (key.Text.empty()) return false;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  PushEvent(&shared.Events, {EventKeyUp, KeyEventCode(key), 0, 0, 0});
  return true;
}

// Ctrl with a letter already arrives as its control code. The message carries its key's
// repeat state.
void OnCharacter(WPARAM unit, LPARAM lParam) {
  char32_t codePoint = JoinCharacterUnit(static_cast<wchar_t>(unit), &State().HighSurrogate);
  if (codePoint != 0) QueueKeyPress(CharacterKeyText(codePoint, {}), IsRepeat(lParam));
}

void OnMouseMove(HWND window, LPARAM lParam) {
  int32_t x = LowWordX(lParam);
  int32_t y = HighWordY(lParam);
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  if (!State().TrackingLeave) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
    State().TrackingLeave = TrackMouseEvent(&track) != FALSE;
    NotePointerEntered(&shared.Pointer, x, y);
  } else {
    NotePointerAt(&shared.Pointer, x, y);
  }
  PushEvent(&shared.Events, {EventMouseMove, shared.Pointer.X, shared.Pointer.Y, 0, 0});
}

void OnMouseLeave() {
  State().TrackingLeave = false;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerGone(&shared.Pointer);
}

// The window keeps the pointer while a button is held, as an X window does, so that a release
// outside it is still seen.
void OnButton(HWND window, unsigned int button, bool down, LPARAM lParam) {
  int32_t x = LowWordX(lParam);
  int32_t y = HighWordY(lParam);
  bool released = false;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    if (down) {
      NoteButtonPress(&shared.Pointer, button, x, y);
    } else {
      NoteButtonRelease(&shared.Pointer, button, x, y);
    }
    PushEvent(&shared.Events, {down ? EventMouseDown : EventMouseUp, shared.Pointer.X,
                               shared.Pointer.Y, ButtonBit(button), 0});
    released = shared.Pointer.Buttons == 0;
  }
  if (down) {
    SetCapture(window);
  } else if (released) {
    ReleaseCapture();
  }
}

unsigned int SideButton(WPARAM wParam) {
  return HIWORD(wParam) == XBUTTON1 ? FirstSideButton : SecondSideButton;
}

// The wheel reports in fractions of a step; whole steps count, the rest waits for more.
void OnWheel(HWND window, WPARAM wParam, LPARAM lParam) {
  POINT at{LowWordX(lParam), HighWordY(lParam)};  // in screen coordinates
  ScreenToClient(window, &at);
  int& remainder = State().WheelRemainder;
  remainder += static_cast<int16_t>(HIWORD(wParam));
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  for (; remainder >= WHEEL_DELTA || remainder <= -WHEEL_DELTA;) {
    bool up = remainder > 0;
    remainder += up ? -WHEEL_DELTA : WHEEL_DELTA;
    NoteButtonPress(&shared.Pointer, up ? WheelUp : WheelDown, at.x, at.y);
    PushEvent(&shared.Events,
              {EventMouseWheel, shared.Pointer.X, shared.Pointer.Y, up ? 1 : -1, 0});
  }
}

void OnActivate(WPARAM wParam) { QueueFocusChange(LOWORD(wParam) != WA_INACTIVE); }

void OnCaptionRequest(HWND window) {
  std::string caption;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    if (!shared.CaptionPending) return;
    caption.swap(shared.PendingCaption);
    shared.CaptionPending = false;
  }
  SetWindowTextW(window, CaptionFromUtf8(caption).c_str());
}

}  // namespace

LRESULT CALLBACK HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown(wParam, lParam)) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (OnKeyUp(wParam)) return 0;
      break;
    case WM_CHAR:
    case WM_SYSCHAR: OnCharacter(wParam, lParam); return 0;
    // Alt alone would open the window menu and take the keys that follow.
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_MOUSEMOVE: OnMouseMove(window, lParam); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN: OnButton(window, LeftButton, true, lParam); return 0;
    case WM_LBUTTONUP: OnButton(window, LeftButton, false, lParam); return 0;
    case WM_MBUTTONDOWN: OnButton(window, MiddleButton, true, lParam); return 0;
    case WM_MBUTTONUP: OnButton(window, MiddleButton, false, lParam); return 0;
    case WM_RBUTTONDOWN: OnButton(window, RightButton, true, lParam); return 0;
    case WM_RBUTTONUP: OnButton(window, RightButton, false, lParam); return 0;
    case WM_XBUTTONDOWN: OnButton(window, SideButton(wParam), true, lParam); return TRUE;
    case WM_XBUTTONUP: OnButton(window, SideButton(wParam), false, lParam); return TRUE;
    case WM_MOUSEWHEEL: OnWheel(window, wParam, lParam); return 0;
    case WM_ACTIVATE: OnActivate(wParam); break;
    // Minimised and restored alike come as a new size.
    case WM_SIZE: NoteWindowShown(IsIconic(window) == FALSE); break;
    case WM_CLOSE: QueueCloseRequest(); return 0;
    case WM_DPICHANGED:
      OnDpiChanged(window, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case CaptionRequest: OnCaptionRequest(window); return 0;
    case StopRequest: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;  // the class's black brush paints the runtime's own content
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
