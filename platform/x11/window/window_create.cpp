#include "window_create.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "caption_text.h"
#include "knobs.h"
#include "monitors.h"
#include "window_events.h"
#include "window_icon.h"
#include "window_manager.h"
#include "window_placement.h"
#include "work_area.h"
#include "x11_errors.h"
#include "x11_pixel_format.h"

namespace {

// The largest size a window's position and extent can take in the protocol's 16-bit fields.
constexpr int32_t LargestWindowSide = 32767;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; format 32, so C longs.
constexpr long MotifHasFunctions = 1L << 0;
constexpr long MotifHasDecorations = 1L << 1;
constexpr long MotifFunctionMove = 1L << 2;
constexpr long MotifFunctionMinimize = 1L << 3;
constexpr long MotifFunctionClose = 1L << 5;
constexpr long MotifDecorBorder = 1L << 1;
constexpr long MotifDecorTitle = 1L << 3;
constexpr long MotifDecorMenu = 1L << 4;
constexpr long MotifDecorMinimize = 1L << 5;

// A visual other than the default needs a colormap of its own.
void UseVisual(WindowConnection* connection, Visual* visual, int depth, bool isDefault) {
  connection->ClientVisual = visual;
  connection->ClientDepth = depth;
  if (isDefault) return;
  connection->OwnColormap =
      XCreateColormap(connection->XDisplay, connection->Root, visual, AllocNone);
}

// A 24-bit TrueColor visual whose words are the pixel surface's; null when there is none.
Visual* FindSurfaceVisual(Display* display, int screen) {
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.depth = 24;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* infos = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask,
                                      &wanted, &count);
  Visual* found = nullptr;
  for (int i = 0; i < count && found == nullptr; ++i) {
    if (PixelFormatProblem(display, infos[i].visual, 24).empty()) found = infos[i].visual;
  }
  if (infos != nullptr) XFree(infos);
  return found;
}

// The default visual when the pixel surface can draw into it, else another visual it can draw
// into. A display that has none (depth 8, 15, 16 or 30) is refused here, before any window is
// made, rather than shown with nothing the program can draw.
bool ChooseVisual(WindowConnection* connection, std::string* failure) {
  Display* display = connection->XDisplay;
  Visual* visual = DefaultVisual(display, connection->Screen);
  int depth = DefaultDepth(display, connection->Screen);
  std::string problem = PixelFormatProblem(display, visual, depth);
  if (problem.empty()) {
    UseVisual(connection, visual, depth, true);
    return true;
  }
  if (Visual* other = FindSurfaceVisual(display, connection->Screen); other != nullptr) {
    UseVisual(connection, other, 24, false);
    return true;
  }
  *failure = "the display has no visual for 24-bit colour: its default visual is " + problem;
  return false;
}

bool CreateClientWindow(WindowConnection* connection, std::string* failure) {
  Display* display = connection->XDisplay;
  connection->Monitor =
      MonitorUnderPointer(connection->XDisplay, connection->Root, connection->Screen);
  connection->WorkArea = WorkAreaOn(display, connection->Root, connection->Monitor);
  WindowOrigin origin = CentreFrameOn(connection->Monitor, connection->WorkArea, connection->Width,
                                      connection->Height, {});
  connection->Origin = origin;
  XSetWindowAttributes attributes{};
  attributes.background_pixel =
      connection->OwnColormap != None ? 0 : BlackPixel(display, connection->Screen);
  attributes.border_pixel = attributes.background_pixel;
  attributes.colormap = connection->OwnColormap != None
                            ? connection->OwnColormap
                            : DefaultColormap(display, connection->Screen);
  attributes.event_mask = ClientEventMask;
  BeginXErrorTrap(display);
  connection->Client = XCreateWindow(
      display, connection->Root, origin.X, origin.Y, static_cast<unsigned>(connection->Width),
      static_cast<unsigned>(connection->Height), 0, connection->ClientDepth, InputOutput,
      connection->ClientVisual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask,
      &attributes);
  int error = EndXErrorTrap(display);
  if (error == Success) return true;
  *failure = "the X server refused a " + std::to_string(connection->Width) + " x " +
             std::to_string(connection->Height) + " window: " + XErrorText(display, error);
  connection->Client = None;
  return false;
}

// Title, window menu, minimise and close; no maximise and no resize handle.
void SetMotifHints(const WindowConnection& connection) {
  std::array<long, 5> hints = {
      MotifHasFunctions | MotifHasDecorations,
      MotifFunctionMove | MotifFunctionMinimize | MotifFunctionClose,
      MotifDecorBorder | MotifDecorTitle | MotifDecorMenu | MotifDecorMinimize,
      0,
      0,
  };
  XChangeProperty(connection.XDisplay, connection.Client, connection.Atoms.MotifWmHints,
                  connection.Atoms.MotifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints.data()), static_cast<int>(hints.size()));
}

// The input hint asks the window manager to give us the keyboard focus.
void SetWmHints(const WindowConnection& connection) {
  XWMHints* hints = XAllocWMHints();
  if (hints == nullptr) return;
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(connection.XDisplay, connection.Client, hints);
  XFree(hints);
}

void SetClassHint(const WindowConnection& connection, const std::string& name) {
  std::string instance = name;
  std::string windowClass = name;
  if (!windowClass.empty() && windowClass[0] >= 'a' && windowClass[0] <= 'z') {
    windowClass[0] = static_cast<char>(windowClass[0] - 'a' + 'A');
  }
  XClassHint hint{instance.data(), windowClass.data()};
  XSetClassHint(connection.XDisplay, connection.Client, &hint);
}

// _NET_WM_PID names a process only together with the machine it runs on.
void SetProcessHints(const WindowConnection& connection) {
  std::array<char, 256> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) {
    char* hostName = host.data();
    XTextProperty text{};
    if (XStringListToTextProperty(&hostName, 1, &text) != 0) {
      XSetWMClientMachine(connection.XDisplay, connection.Client, &text);
      XFree(text.value);
    }
  }
  long pid = static_cast<long>(getpid());
  XChangeProperty(connection.XDisplay, connection.Client, connection.Atoms.NetWmPid, XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  long type = static_cast<long>(connection.Atoms.NetWmWindowTypeNormal);
  XChangeProperty(connection.XDisplay, connection.Client, connection.Atoms.NetWmWindowType, XA_ATOM,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
}

void SetWindowHints(WindowConnection* connection, const std::string& caption) {
  SetSizeHints(*connection);
  SetMotifHints(*connection);
  SetWmHints(*connection);
  SetClassHint(*connection, caption);
  SetProcessHints(*connection);
  SetWindowIcon(connection->XDisplay, connection->Client);
  Atom deleteWindow = connection->Atoms.WmDeleteWindow;
  XSetWMProtocols(connection->XDisplay, connection->Client, &deleteWindow, 1);
  SetWindowCaption(connection, caption);
}

// Without a window manager nobody else will give us the focus; with one we ask it to.
void RequestFocus(const WindowConnection& connection) {
  Display* display = connection.XDisplay;
  if (!connection.HasWindowManager) {
    BeginXErrorTrap(display);  // BadMatch if the window is not viewable after all
    XSetInputFocus(display, connection.Client, RevertToParent, CurrentTime);
    EndXErrorTrap(display);
    return;
  }
  SendManagerMessage(connection, connection.Atoms.NetActiveWindow,
                     {ActivationFromApplication, CurrentTime, 0, 0});
  XFlush(display);
}

// Sleeps on the socket until the server sends something or `until` passes. Events Xlib has
// already read into its queue do not make the socket readable: with any there, no sleep.
void WaitForServer(const WindowConnection& connection,
                   std::chrono::steady_clock::time_point until) {
  if (XPending(connection.XDisplay) > 0) return;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  pollfd x{ConnectionNumber(connection.XDisplay), POLLIN, 0};
  poll(&x, 1, static_cast<int>(std::max<long>(left.count(), 0)) + 1);
}

// Maps the window, asks for the focus as soon as it is mapped, and returns once it has it.
// Every step waits for the server's answer, not for a time. A window manager that is starting
// up may drop a map or focus request it received before it was ready, so an unanswered request
// is repeated; one that never gives the focus costs FocusWaitMs, the only bound here.
void MapAndWaitForFocus(WindowConnection* connection) {
  auto now = std::chrono::steady_clock::now();
  auto deadline = now + std::chrono::milliseconds{FocusWaitMs};
  auto repeatAt = now;
  bool askedFocus = false;
  while (true) {
    DrainWindowEvents(connection);
    // Destroyed by another client meanwhile: the pixel surface finds no window and says so.
    if (connection->Client == None || (connection->Mapped && connection->Focused)) return;
    now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    bool focusDue = connection->Mapped && !askedFocus;
    if (now >= repeatAt || focusDue) {
      if (!connection->Mapped) {
        XMapRaised(connection->XDisplay, connection->Client);
      } else {
        RequestFocus(*connection);
        askedFocus = true;
      }
      XFlush(connection->XDisplay);
      repeatAt = now + std::chrono::milliseconds{RequestRepeatMs};
    }
    WaitForServer(*connection, std::min(deadline, repeatAt));
  }
}

}  // namespace

bool CreateGraphicsWindow(WindowConnection* connection, int32_t width, int32_t height,
                          const std::string& caption, std::string* failure) {
  if (width > LargestWindowSide || height > LargestWindowSide) {
    *failure = "a " + std::to_string(width) + " x " + std::to_string(height) +
               " window is larger than X allows (" + std::to_string(LargestWindowSide) +
               " pixels each way)";
    return false;
  }
  connection->XDisplay = OpenRuntimeDisplay(failure);
  if (connection->XDisplay == nullptr) return false;
  // Both connections before any window: a server with room for one client only refuses the
  // program here, not once its window has shown.
  connection->DrawingDisplay = OpenDrawingConnection(connection->XDisplay, failure);
  if (connection->DrawingDisplay == nullptr) {
    DestroyGraphicsWindow(connection);
    return false;
  }
  connection->Screen = DefaultScreen(connection->XDisplay);
  connection->Root = RootWindow(connection->XDisplay, connection->Screen);
  connection->Atoms = InternWindowAtoms(connection->XDisplay);
  connection->Width = width;
  connection->Height = height;
  if (!ChooseVisual(connection, failure) || !CreateClientWindow(connection, failure)) {
    DestroyGraphicsWindow(connection);
    return false;
  }
  SetWindowHints(connection, caption);
  // Held keys repeat as presses alone, without a release between them.
  XkbSetDetectableAutoRepeat(connection->XDisplay, True, nullptr);
  connection->HasWindowManager = WindowManagerRunning(*connection);
  CentreFrameBeforeMapping(connection);
  MapAndWaitForFocus(connection);
  return true;
}

void SetWindowCaption(WindowConnection* connection, const std::string& text) {
  CaptionTexts caption = MakeCaptionTexts(text);
  Display* display = connection->XDisplay;
  auto set = [&](Atom property, Atom type, const std::string& value) {
    XChangeProperty(display, connection->Client, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
  };
  set(connection->Atoms.NetWmName, connection->Atoms.Utf8String, caption.Utf8);
  set(connection->Atoms.NetWmIconName, connection->Atoms.Utf8String, caption.Utf8);
  set(XA_WM_NAME, XA_STRING, caption.Latin1);
  set(XA_WM_ICON_NAME, XA_STRING, caption.Latin1);
}

void DestroyGraphicsWindow(WindowConnection* connection) {
  Display* display = connection->XDisplay;
  if (display == nullptr) return;
  if (connection->Client != None) XDestroyWindow(display, connection->Client);
  if (connection->OwnColormap != None) XFreeColormap(display, connection->OwnColormap);
  if (connection->DrawingDisplay != nullptr) CloseDrawingConnection(connection->DrawingDisplay);
  CloseRuntimeDisplay(display);
  *connection = WindowConnection{};
}
