// The runtime's own thread over Win32: it makes the window, then handles the window's messages
// and the program's requests, which arrive as messages of their own, until it is told to stop.
#include "window_thread.h"

#include <algorithm>
#include <utility>

#include "resource_ids.h"
#include "system_error.h"
#include "wide_text.h"
#include "window_backend.h"
#include "window_dpi.h"
#include "window_messages.h"

namespace {

constexpr wchar_t WindowClassName[] = L"VendrasilGraphicsWindow";
// Caption, window menu and minimise box; no sizing border and no maximise box.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD WindowExStyle = 0;
// Windows may refuse the foreground to a program that starts behind another one; that must
// not keep the program from starting.
constexpr ULONGLONG ForegroundWaitMs = 2000;

// The program's icon at the size the system asks for (its metrics for that size): the
// executable's own, or the system's standard one for a program that carries none.
HICON ProgramIcon(int widthMetric, int heightMetric) {
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ProgramIconId), IMAGE_ICON,
                           GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                           LR_DEFAULTCOLOR | LR_SHARED);
  if (icon != nullptr) return static_cast<HICON>(icon);
  return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

bool RegisterWindowClass(std::string* failure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A device context of the window's own, so that the mapping the scale sets (window_dpi.h)
  // holds for the one the pixel surface gets.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = HandleWindowMessage;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
  windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = WindowClassName;
  if (RegisterClassExW(&windowClass) != 0) return true;
  DWORD error = GetLastError();
  if (error == ERROR_CLASS_ALREADY_EXISTS) return true;  // a window opened before this one
  *failure = "RegisterClassExW: " + SystemErrorText(error);
  return false;
}

// Along one axis: where the frame starts (`before` and `after` it reaches past the client area)
// when the client area is centred on the monitor, unless the frame then leaves the work area;
// then the frame is centred on the work area, and one larger than it reaches past both its
// ends alike, so that the middle of the picture, not its corner, is on the screen.
LONG PlaceAlong(LONG monitorStart, LONG monitorEnd, LONG workStart, LONG workEnd, LONG size,
                LONG before, LONG after) {
  const LONG start = monitorStart + (monitorEnd - monitorStart - size) / 2 - before;
  const LONG outer = before + size + after;
  if (start >= workStart && start + outer <= workEnd) return start;
  return workStart + (workEnd - workStart - outer) / 2;
}

// On the monitor under the pointer.
POINT PlaceFrame(const RECT& frame, int32_t width, int32_t height) {
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return PlaceFrameOn(monitor.rcMonitor, monitor.rcWork, frame, width, height);
}

HWND CreateGraphicsWindow(int32_t width, int32_t height, std::string* failure) {
  if (!RegisterWindowClass(failure)) return nullptr;
  RECT frame = FrameAround(width, height);
  POINT origin = PlaceFrame(frame, width, height);
  HWND window =
      CreateWindowExW(WindowExStyle, WindowClassName, ExecutableName().c_str(), WindowStyle,
                      origin.x, origin.y, frame.right - frame.left, frame.bottom - frame.top,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    DWORD error = GetLastError();
    // Without a window system to talk to (Wine with no display) creation fails with no code.
    *failure = error == ERROR_SUCCESS ? "the window system gave no reason (is there a display?)"
                                      : "CreateWindowExW: " + SystemErrorText(error);
  }
  return window;
}

// Handles what has arrived; false once the window is gone.
bool PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

// Shows the window, asks for the foreground at once and handles its messages until it is the
// foreground window, or for a short while at most. Activation arrives as a message, so the
// wait ends with it, never on a timer. False when the window went away meanwhile.
bool ShowInForeground(HWND window) {
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  UpdateWindow(window);
  const ULONGLONG deadline = GetTickCount64() + ForegroundWaitMs;
  for (;;) {
    if (!PumpPendingMessages()) return false;
    if (GetForegroundWindow() == window && IsWindowVisible(window)) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

void PumpMessagesUntilDestroyed() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

POINT PlaceFrameOn(const RECT& monitor, const RECT& work, const RECT& frame, int32_t width,
                   int32_t height) {
  return {PlaceAlong(monitor.left, monitor.right, work.left, work.right, width, -frame.left,
                     frame.right - width),
          PlaceAlong(monitor.top, monitor.bottom, work.top, work.bottom, height, -frame.top,
                     frame.bottom - height)};
}

RECT FrameAround(int32_t width, int32_t height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, WindowStyle, FALSE, WindowExStyle);
  return frame;
}

std::vector<std::string> CarriedWindowSystems() { return {"windows"}; }

std::string PrepareWindowThread() { return {}; }

// Fulfils `outcome` once the window shows in the foreground, or after a short wait without it.
void RunWindowThread(int32_t width, int32_t height, int32_t scale,
                     std::promise<OpenOutcome> outcome) {
  OpenOutcome result;
  result.Window = CreateGraphicsWindow(width * scale, height * scale, &result.Failure);
  if (result.Window == nullptr) {
    outcome.set_value(std::move(result));
    return;
  }
  StartWindowScale(result.Window, width, height, scale);
  const bool shown = ShowInForeground(result.Window);
  outcome.set_value(std::move(result));
  if (shown) PumpMessagesUntilDestroyed();
}

void WakeWindowThread(HWND window) { PostMessageW(window, CaptionRequest, 0, 0); }

void PostStopRequest(HWND window) { PostMessageW(window, StopRequest, 0, 0); }

void ReleaseWindowThread() {}
