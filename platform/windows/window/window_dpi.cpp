#include "window_dpi.h"

#include "runtime_shared.h"
#include "window_backend.h"
#include "window_scale.h"

namespace {

// Touched by the window's thread alone.
struct WindowScaleState {
  int32_t Width = 0;  // the client area in the program's pixels
  int32_t Height = 0;
  int32_t Scale = 1;
  bool FollowsDesktop = true;  // no SetWindowScale of the program's
};

WindowScaleState& ScaleState() {
  static WindowScaleState state;
  return state;
}

using DpiOfWindow = UINT(WINAPI*)(HWND);

// GetDpiForWindow came with Windows 10 1607; before it the screen's dots per inch hold for
// every window. Looked up, so that the program still starts on Windows 7.
int32_t MonitorScaleOf(HWND window, int32_t fallback) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  if (user == nullptr) return fallback;
  // Through void*: GetProcAddress returns every function as one type.
  auto dpiOf = reinterpret_cast<DpiOfWindow>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
  if (dpiOf == nullptr) return fallback;
  const UINT dotsPerInch = dpiOf(window);
  return dotsPerInch == 0 ? fallback : WholeScaleOfDpi(static_cast<double>(dotsPerInch));
}

// One program pixel to scale x scale device pixels in the window's own device context; the
// stretch keeps each pixel a block.
void MapDeviceContext(HWND window, int32_t scale) {
  HDC context = GetDC(window);
  if (context == nullptr) return;
  SetMapMode(context, MM_ANISOTROPIC);
  SetWindowExtEx(context, 1, 1, nullptr);
  SetViewportExtEx(context, scale, scale, nullptr);
  SetStretchBltMode(context, COLORONCOLOR);
  ReleaseDC(window, context);
}

// Per-monitor awareness gives the frame the scale of the monitor the window opens on, which
// AdjustWindowRectEx does not know: the window then grows or shrinks by the difference, so
// that the client area is exactly the size asked for.
void FitClientArea(HWND window, int32_t width, int32_t height) {
  RECT client{};
  RECT outer{};
  if (!GetClientRect(window, &client) || !GetWindowRect(window, &outer)) return;
  const LONG wider = width - client.right;
  const LONG taller = height - client.bottom;
  if (wider == 0 && taller == 0) return;
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + wider,
               outer.bottom - outer.top + taller, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyScale(HWND window, int32_t scale) {
  WindowScaleState& state = ScaleState();
  state.Scale = scale;
  {
    RuntimeShared& shared = SharedRuntime();
    std::lock_guard<std::mutex> lock(shared.Lock);
    shared.Pointer.Scale = scale;
  }
  MapDeviceContext(window, scale);
  FitClientArea(window, state.Width * scale, state.Height * scale);
}

}  // namespace

void StartWindowScale(HWND window, int32_t width, int32_t height, int32_t scale) {
  WindowScaleState& state = ScaleState();
  state.Width = width;
  state.Height = height;
  state.FollowsDesktop = !WindowScaleRequested();
  ApplyScale(window, state.FollowsDesktop ? MonitorScaleOf(window, scale) : scale);
}

void OnDpiChanged(HWND window, int32_t dotsPerInch, const RECT* suggested) {
  if (!ScaleState().FollowsDesktop) return;
  if (suggested != nullptr) {
    SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyScale(window, WholeScaleOfDpi(static_cast<double>(dotsPerInch)));
}
