#include "x_connection.h"

#include <errno.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "x11_fatal.h"

namespace {

// Xlib has one error handler for the whole process; the GDI stand-in's connection may install
// its own around ours. Errors on our connection are recorded while a trap is open and reported
// as one line otherwise; errors on other connections go to whichever handler was there before.
std::mutex ErrorLock;
Display* RuntimeDisplay = nullptr;
bool Trapping = false;
int TrappedError = Success;
XErrorHandler PreviousHandler = nullptr;
std::once_flag HandlerInstalled;

void ReportUnexpectedError(Display* display, const XErrorEvent* error) {
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "%s: window runtime: X error ignored: %s (request %d.%d)\n",
               program_invocation_short_name, text, error->request_code, error->minor_code);
}

int OnXError(Display* display, XErrorEvent* error) {
  bool ours = false;
  bool trapped = false;
  {
    std::lock_guard<std::mutex> lock(ErrorLock);
    ours = display == RuntimeDisplay;
    trapped = ours && Trapping;
    if (trapped && TrappedError == Success) TrappedError = error->error_code;
  }
  if (!ours) return PreviousHandler != nullptr ? PreviousHandler(display, error) : 0;
  if (!trapped) ReportUnexpectedError(display, error);
  return 0;
}

// Setting a null handler puts Xlib's default back and returns what was there; installing ours
// then returns the default itself, which must never be called: it ends the process.
void InstallErrorHandler() {
  XErrorHandler previous = XSetErrorHandler(nullptr);
  XErrorHandler xlibDefault = XSetErrorHandler(OnXError);
  PreviousHandler = previous == xlibDefault ? nullptr : previous;
}

}  // namespace

Display* OpenRuntimeDisplay(std::string* failure) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    *failure = "DISPLAY is not set";
    return nullptr;
  }
  std::call_once(HandlerInstalled, InstallErrorHandler);
  InstallLostConnectionHandler();
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    *failure = std::string("cannot open the X display \"") + name + "\"";
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(ErrorLock);
  RuntimeDisplay = display;
  return display;
}

void CloseRuntimeDisplay(Display* display) {
  XCloseDisplay(display);
  std::lock_guard<std::mutex> lock(ErrorLock);
  if (RuntimeDisplay == display) RuntimeDisplay = nullptr;
}

WindowAtoms InternWindowAtoms(Display* display) {
  WindowAtoms atoms;
  std::array<char*, 11> names = {
      const_cast<char*>("WM_PROTOCOLS"),        const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("_NET_WM_NAME"),        const_cast<char*>("_NET_WM_ICON_NAME"),
      const_cast<char*>("UTF8_STRING"),         const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"), const_cast<char*>("_NET_WM_WINDOW_TYPE_NORMAL"),
      const_cast<char*>("_NET_ACTIVE_WINDOW"),  const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
      const_cast<char*>("_MOTIF_WM_HINTS"),
  };
  std::array<Atom*, 11> targets = {
      &atoms.WmProtocols,     &atoms.WmDeleteWindow,
      &atoms.NetWmName,       &atoms.NetWmIconName,
      &atoms.Utf8String,      &atoms.NetWmPid,
      &atoms.NetWmWindowType, &atoms.NetWmWindowTypeNormal,
      &atoms.NetActiveWindow, &atoms.NetSupportingWmCheck,
      &atoms.MotifWmHints,
  };
  std::array<Atom, 11> values{};
  XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, values.data());
  for (size_t i = 0; i < targets.size(); ++i) *targets[i] = values[i];
  return atoms;
}

void BeginErrorTrap(Display* display) {
  XSync(display, False);  // earlier requests' errors are not this trap's
  std::lock_guard<std::mutex> lock(ErrorLock);
  Trapping = true;
  TrappedError = Success;
}

int EndErrorTrap(Display* display) {
  XSync(display, False);
  std::lock_guard<std::mutex> lock(ErrorLock);
  Trapping = false;
  return TrappedError;
}
