// Tells the program's window, as Windows does when the window moves to a monitor of another
// scale, that its dots per inch are now TO: a WM_DPICHANGED of TO each way, with the rectangle
// Windows suggests (the window where it is, its size times TO over FROM). Built for Windows and
// run under Wine by the Linux tests, whose Wine sends no such message of its own.
//   send_dpi_changed FROM TO     exit status 0 once the window has handled it
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace {

// The caption every window of the program carries.
constexpr wchar_t CaptionPrefix[] = L"Vendrasil v1 / ";
constexpr UINT AnswerWaitMs = 30000;

BOOL CALLBACK NoteProgramWindow(HWND window, LPARAM found) {
  wchar_t caption[128] = {};
  GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  if (std::wcsncmp(caption, CaptionPrefix, std::wcslen(CaptionPrefix)) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

int Fail(const char* what) {
  std::fprintf(stderr, "send_dpi_changed: %s (error %lu)\n", what, GetLastError());
  return 1;
}

// A whole number of dots per inch, 1 to 65535; 0 for anything else.
int DotsPerInch(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= 65535 ? static_cast<int>(value) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int from = argc == 3 ? DotsPerInch(argv[1]) : 0;
  const int to = argc == 3 ? DotsPerInch(argv[2]) : 0;
  if (from == 0 || to == 0) {
    std::fprintf(stderr, "usage: send_dpi_changed FROM TO (dots per inch)\n");
    return 2;
  }
  HWND window = nullptr;
  EnumWindows(NoteProgramWindow, reinterpret_cast<LPARAM>(&window));
  if (window == nullptr) return Fail("no window of the program's");
  RECT outer{};
  if (!GetWindowRect(window, &outer)) return Fail("GetWindowRect");
  RECT suggested = {outer.left, outer.top, outer.left + MulDiv(outer.right - outer.left, to, from),
                    outer.top + MulDiv(outer.bottom - outer.top, to, from)};
  // The message's rectangle lies in the window's process, where the system puts its own: no
  // system marshals WM_DPICHANGED's pointer between processes.
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) return Fail("OpenProcess");
  void* remote =
      VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr) return Fail("VirtualAllocEx");
  if (!WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
    return Fail("WriteProcessMemory");
  }
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(to, to),
                                           reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                                           AnswerWaitMs, &answer);
  if (sent == 0) return Fail("SendMessageTimeoutW: the window did not answer");
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return 0;
}
