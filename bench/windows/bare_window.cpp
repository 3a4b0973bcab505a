// The yardstick for the Windows program's start-up: a bare Win32 client that opens a window of
// the default picture's client size, puts one image of the background into it and only then
// names it, so that its caption appears once its first frame is on screen. scripts/
// bench-windows.sh times both from their start to their caption.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int ClientWidth = 924;
constexpr int ClientHeight = 660;
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr uint32_t Background = 0x404040;

LRESULT CALLBACK HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND OpenWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = HandleMessage;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BareWindow";
  RegisterClassExW(&windowClass);
  RECT frame{0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&frame, Style, FALSE, 0);
  return CreateWindowExW(0, windowClass.lpszClassName, L"", Style, CW_USEDEFAULT, CW_USEDEFAULT,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

void PutOneImage(HWND window) {
  const std::vector<uint32_t> pixels(static_cast<size_t>(ClientWidth) * ClientHeight, Background);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = ClientWidth;
  info.bmiHeader.biHeight = -ClientHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(window);
  SetDIBitsToDevice(dc, 0, 0, ClientWidth, ClientHeight, 0, 0, 0, ClientHeight, pixels.data(),
                    &info, DIB_RGB_COLORS);
  GdiFlush();
  ReleaseDC(window, dc);
}

}  // namespace

int main() {
  HWND window = OpenWindow();
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  PutOneImage(window);
  SetWindowTextW(window, L"Bare Win32 client");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
