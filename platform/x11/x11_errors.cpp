#include "x11_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "connection_refusal.h"
#include "failure_record.h"
#include "window/graphics_window.h"

namespace {

struct TrapState {
  Display* XDisplay = nullptr;
  bool Trapping = false;
  int FirstError = Success;
};

// Xlib calls the error handler with the display's own lock held, from whichever thread read the
// error; the registry has a lock of its own, taken only for these few lines.
std::mutex RegistryLock;
std::vector<TrapState> Registry;
XErrorHandler PreviousHandler = nullptr;
std::once_flag HandlersInstalled;

// The connection this thread is opening, while XOpenDisplay runs: descriptor 2 is lent to the
// refusal's pipe then, and a server that drops the connection after its set-up reaches the
// lost-connection handler from inside that call.
struct Opening {
  const char* Name = nullptr;
  RefusalCapture* Capture = nullptr;
};
thread_local Opening CurrentOpening;

// Built by appending: GCC 12's -Wrestrict takes a literal before a temporary string for an
// overlapping copy under the package's optimisation.
std::string QuotedName(const char* name) {
  std::string quoted = "\"";
  quoted += PrintableText(name);
  quoted += '"';
  return quoted;
}

TrapState* FindTrap(Display* display) {
  for (TrapState& state : Registry) {
    if (state.XDisplay == display) return &state;
  }
  return nullptr;
}

void WarnUnexpectedError(Display* display, const XErrorEvent* error) {
  WarnOnce("an X request failed unexpectedly: " + XErrorText(display, error->error_code) +
           " (request " + std::to_string(error->request_code) + "." +
           std::to_string(error->minor_code) + ")");
}

int OnXError(Display* display, XErrorEvent* error) {
  bool ours = false;
  bool trapped = false;
  {
    std::lock_guard<std::mutex> lock(RegistryLock);
    if (TrapState* state = FindTrap(display); state != nullptr) {
      ours = true;
      trapped = state->Trapping;
      if (trapped && state->FirstError == Success) state->FirstError = error->error_code;
    }
  }
  if (!ours) return PreviousHandler != nullptr ? PreviousHandler(display, error) : 0;
  if (!trapped) WarnUnexpectedError(display, error);
  return 0;
}

// A connection dropped while it opens fails the start as a refusal does: descriptor 2 is put
// back first, and the line is shown where a refusal's is, notification included.
[[noreturn]] void EndLostOpening() {
  if (CurrentOpening.Capture != nullptr) EndRefusalCapture(CurrentOpening.Capture, true);
  ShowFailureLine("vendrasil: cannot open the X display " + QuotedName(CurrentOpening.Name) +
                  ": the X server closed the connection during its set-up");
  _exit(1);
}

// Called by Xlib on the thread whose request found the connection gone. Xlib ends the process
// if this returns, and another thread may be inside Xlib: the line is written with one write
// and the process ends at once, without running exit handlers that might wait on Xlib.
[[noreturn]] int OnLostConnection(Display* display) {
  if (CurrentOpening.Name != nullptr) EndLostOpening();
  int cause = errno;
  std::string why = cause != 0 && cause != EAGAIN ? std::strerror(cause) : "the server closed it";
  std::string line = "vendrasil: lost the connection to the X server";
  if (display != nullptr) line += " " + QuotedName(DisplayString(display));
  line += ": " + why;
  // When the driver has already said why the program ends, the lost connection is part of that
  // ending and adds no second line.
  WriteFailureLine(line);
  _exit(1);
}

// Setting a null handler puts Xlib's default back and returns what was there; installing ours
// then returns the default itself. Errors on connections that are not ours keep going where
// they went before, Xlib's default included.
void InstallHandlers() {
  XSetErrorHandler(nullptr);
  PreviousHandler = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnLostConnection);
}

// XOpenDisplay with descriptor 2 lent to the refusal's pipe; *reason is the server's words
// when it refused.
Display* OpenCapturingRefusal(const char* name, std::string* reason) {
  // The program's other threads are waiting for the window while its connections are opened,
  // so the moment descriptor 2 is lent out nothing else is written to it.
  RefusalCapture capture;
  bool capturing = BeginRefusalCapture(&capture);
  CurrentOpening = {name, capturing ? &capture : nullptr};
  Display* display = XOpenDisplay(name);
  CurrentOpening = {};
  if (capturing) *reason = EndRefusalCapture(&capture, display == nullptr);
  return display;
}

// Xlib takes a negative screen number from the name as it is (":0.-1"), and every screen
// lookup through it then reads outside the screens.
bool HasItsScreen(Display* display) {
  return DefaultScreen(display) >= 0 && DefaultScreen(display) < ScreenCount(display);
}

}  // namespace

Display* OpenXConnection(const char* name, std::string* failure) {
  std::call_once(HandlersInstalled, InstallHandlers);
  std::string reason;
  Display* display = OpenCapturingRefusal(name, &reason);
  if (display == nullptr) {
    *failure = "cannot open the X display " + QuotedName(name);
    if (!reason.empty()) {
      *failure += ": the X server refused the connection: " + PrintableText(reason);
    }
    return nullptr;
  }
  if (!HasItsScreen(display)) {
    *failure = "cannot open the X display " + QuotedName(name) + ": it has no screen " +
               std::to_string(DefaultScreen(display));
    XCloseDisplay(display);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(RegistryLock);
  Registry.push_back({display, false, Success});
  return display;
}

void CloseXConnection(Display* display) {
  XCloseDisplay(display);
  std::lock_guard<std::mutex> lock(RegistryLock);
  std::erase_if(Registry, [display](const TrapState& state) { return state.XDisplay == display; });
}

void BeginXErrorTrap(Display* display) {
  // Only requests the server has yet to answer can still bring in an error of their own; after
  // the last trap's sync there are none, and a blit per frame costs one round trip, not two.
  if (NextRequest(display) - 1 > LastKnownRequestProcessed(display)) XSync(display, False);
  std::lock_guard<std::mutex> lock(RegistryLock);
  if (TrapState* state = FindTrap(display); state != nullptr) {
    state->Trapping = true;
    state->FirstError = Success;
  }
}

int EndXErrorTrap(Display* display) {
  // A reply or event to the last request has come in already: so has every error before it.
  if (NextRequest(display) - 1 > LastKnownRequestProcessed(display)) XSync(display, False);
  std::lock_guard<std::mutex> lock(RegistryLock);
  TrapState* state = FindTrap(display);
  if (state == nullptr) return Success;
  state->Trapping = false;
  return state->FirstError;
}

namespace {

Bool NoEvent(Display*, XEvent*, XPointer) { return False; }

// Waits for the server to send more, a few milliseconds at most: what has come in may already
// lie in the library's buffer, where the socket does not show it.
void AwaitMore(Display* display) {
  constexpr int LongestPollMs = 2;
  pollfd x{ConnectionNumber(display), POLLIN, 0};
  poll(&x, 1, LongestPollMs);
}

}  // namespace

void AwaitRequestAnswered(Display* display, unsigned long serial) {
  // Whatever the server sends about a request comes after its answers to the earlier ones.
  // XCheckIfEvent reads what has come in even with events queued, which XPending does not.
  XEvent unused;
  XCheckIfEvent(display, &unused, NoEvent, nullptr);
  while (LastKnownRequestProcessed(display) < serial) {
    AwaitMore(display);
    XCheckIfEvent(display, &unused, NoEvent, nullptr);
  }
}

std::string XErrorText(Display* display, int code) {
  char text[160] = {};
  XGetErrorText(display, code, text, sizeof text);
  return text;
}
