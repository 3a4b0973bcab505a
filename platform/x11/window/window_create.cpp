#include "window_create.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "caption_text.h"
#include "monitors.h"
#include "window_events.h"
#include "window_icon.h"
#include "window_placement.h"
#include "window_property.h"
#include "x11_errors.h"
#include "x11_pixel_format.h"

namespace {

// A window manager that never hands over the focus must not keep the program from starting.
constexpr std::chrono::milliseconds FocusWait{2000};
constexpr std::chrono::milliseconds RequestRepeat{250};
// A window manager answers a frame-extents request at once; one that does not is not waited for.
constexpr std::chrono::milliseconds FrameExtentsWait{500};
// A frame side wider than this is no frame: the property is ignored.
constexpr long MostFrameSide = 1000;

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

// _NET_ACTIVE_WINDOW's source indication: a normal application asking for itself.
constexpr long ActivationFromApplication = 1;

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
  WindowOrigin origin = CentreOn(connection->Monitor, connection->Width, connection->Height);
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

// Fixed size: minimum and maximum both the size. The position is ours, not the manager's; with
// the default north-west gravity a window manager puts its frame's top-left corner there.
void SetSizeHints(const WindowConnection& connection) {
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  const WindowOrigin& origin = connection.Origin;
  hints->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
  hints->x = origin.X;
  hints->y = origin.Y;
  hints->width = hints->min_width = hints->max_width = connection.Width;
  hints->height = hints->min_height = hints->max_height = connection.Height;
  XSetWMNormalHints(connection.XDisplay, connection.Client, hints);
  XFree(hints);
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

// A property that names one window; None when it is unset or names none.
Window ReadWindowId(Display* display, Window window, Atom property) {
  const std::vector<long> values = ReadWindowProperty(display, window, property, XA_WINDOW, 1);
  return values.size() == 1 ? static_cast<Window>(values[0]) : None;
}

}  // namespace

// An EWMH window manager names a child window of its own on the root, which names itself
// back; a manager that died leaves a stale id behind, hence the trap for BadWindow.
bool WindowManagerRunning(const WindowConnection& connection) {
  Display* display = connection.XDisplay;
  Atom check = connection.Atoms.NetSupportingWmCheck;
  Window managerWindow = ReadWindowId(display, connection.Root, check);
  if (managerWindow == None) return false;
  BeginXErrorTrap(display);
  Window named = ReadWindowId(display, managerWindow, check);
  return EndXErrorTrap(display) == Success && named == managerWindow;
}

// _NET_FRAME_EXTENTS: left, right, top and bottom, as C longs; false when unset or absurd.
bool ReadFrameExtents(const WindowConnection& connection, FrameExtents* extents) {
  const std::vector<long> sides = ReadWindowProperty(
      connection.XDisplay, connection.Client, connection.Atoms.NetFrameExtents, XA_CARDINAL, 4);
  if (sides.size() != 4) return false;
  for (long side : sides) {
    if (side < 0 || side > MostFrameSide) return false;
  }
  *extents = {static_cast<int32_t>(sides[0]), static_cast<int32_t>(sides[1]),
              static_cast<int32_t>(sides[2]), static_cast<int32_t>(sides[3])};
  return true;
}

// Asks the window manager, before the window is mapped, how large its frame will be, and waits
// a moment for the answer. A manager that does not answer leaves the client area centred.
bool AskFrameExtents(const WindowConnection& connection, FrameExtents* extents) {
  Display* display = connection.XDisplay;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = connection.Client;
  request.xclient.message_type = connection.Atoms.NetRequestFrameExtents;
  request.xclient.format = 32;
  XSendEvent(display, connection.Root, False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(display);
  auto deadline = std::chrono::steady_clock::now() + FrameExtentsWait;
  bool answered = false;
  while (!answered) {
    XEvent event;
    while (!answered &&
           XCheckTypedWindowEvent(display, connection.Client, PropertyNotify, &event)) {
      answered = event.xproperty.atom == connection.Atoms.NetFrameExtents;
    }
    auto now = std::chrono::steady_clock::now();
    if (answered || now >= deadline) break;
    pollfd x{ConnectionNumber(display), POLLIN, 0};
    poll(&x, 1,
         static_cast<int>(
             std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) +
             1);
    XEventsQueued(display, QueuedAfterReading);
  }
  return answered && ReadFrameExtents(connection, extents);
}

namespace {

// Under a window manager the whole window, frame included, is centred: the frame's top-left
// corner goes where the centred frame starts, less the shift by which the manager places a
// frame away from the position asked (none for a manager that follows the rules).
void MoveFrameToCentre(WindowConnection* connection, const FrameExtents& extents,
                       WindowOrigin shift) {
  WindowOrigin centred =
      CentreFrameOn(connection->Monitor, connection->Width, connection->Height, extents);
  connection->Origin = {centred.X - shift.X, centred.Y - shift.Y};
  connection->FrameCentred = true;
  XMoveWindow(connection->XDisplay, connection->Client, connection->Origin.X, connection->Origin.Y);
  SetSizeHints(*connection);
}

// Before the window is mapped, so that it appears where it belongs. Only a manager that says it
// answers the request is asked, so that no other costs the wait for an answer.
void CentreFrameBeforeMapping(WindowConnection* connection) {
  FrameExtents extents;
  if (!connection->HasWindowManager ||
      !ManagerSupports(*connection, connection->Atoms.NetRequestFrameExtents) ||
      !AskFrameExtents(*connection, &extents)) {
    return;
  }
  MoveFrameToCentre(connection, extents, {});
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
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = connection.Client;
  event.xclient.message_type = connection.Atoms.NetActiveWindow;
  event.xclient.format = 32;
  event.xclient.data.l[0] = ActivationFromApplication;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, connection.Root, False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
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
// is repeated; one that never gives the focus costs FocusWait, the only bound here.
void MapAndWaitForFocus(WindowConnection* connection) {
  auto now = std::chrono::steady_clock::now();
  auto deadline = now + FocusWait;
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
      repeatAt = now + RequestRepeat;
    }
    WaitForServer(*connection, std::min(deadline, repeatAt));
  }
}

}  // namespace

bool ManagerSupports(const WindowConnection& connection, Atom feature) {
  const std::vector<long> atoms = ReadWindowProperty(connection.XDisplay, connection.Root,
                                                     connection.Atoms.NetSupported, XA_ATOM, 4096);
  return std::any_of(atoms.begin(), atoms.end(),
                     [feature](long atom) { return static_cast<Atom>(atom) == feature; });
}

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

void CentreFrameOnceManaged(WindowConnection* connection) {
  FrameExtents extents;
  if (!connection->HasWindowManager || connection->FrameCentred) return;
  if (!ReadFrameExtents(*connection, &extents)) return;
  MoveFrameToCentre(connection, extents, {});
  XFlush(connection->XDisplay);
}

namespace {

// The ancestor of the client window that is a child of the root: the window manager's frame,
// or the client itself when it has none. None when the tree cannot be read.
Window TopLevelOf(const WindowConnection& connection) {
  Window window = connection.Client;
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection.XDisplay, window, &root, &parent, &children, &count) == 0) {
      return None;
    }
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

// The frame's sides: how far its outer edges (border included) lie from the client area's, and
// where its outer top-left corner is.
bool FrameByGeometry(const WindowConnection& connection, FrameExtents* extents,
                     WindowOrigin* corner) {
  Display* display = connection.XDisplay;
  Window frame = TopLevelOf(connection);
  if (frame == None || frame == connection.Client) return false;
  Window root = None;
  Window child = None;
  int frameX = 0;
  int frameY = 0;
  unsigned int frameWidth = 0;
  unsigned int frameHeight = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  int clientX = 0;
  int clientY = 0;
  if (XGetGeometry(display, frame, &root, &frameX, &frameY, &frameWidth, &frameHeight, &border,
                   &depth) == 0 ||
      XTranslateCoordinates(display, connection.Client, connection.Root, 0, 0, &clientX, &clientY,
                            &child) == 0) {
    return false;
  }
  FrameExtents sides{
      clientX - frameX,
      frameX + static_cast<int32_t>(frameWidth + 2 * border) - (clientX + connection.Width),
      clientY - frameY,
      frameY + static_cast<int32_t>(frameHeight + 2 * border) - (clientY + connection.Height)};
  for (int32_t side : {sides.Left, sides.Right, sides.Top, sides.Bottom}) {
    if (side < 0 || side > MostFrameSide) return false;
  }
  *extents = sides;
  *corner = {frameX, frameY};
  return true;
}

// Takes the window out of a maximised state, as a pager would ask.
void LeaveMaximisedState(const WindowConnection& connection) {
  constexpr long RemoveState = 0;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = connection.Client;
  event.xclient.message_type = connection.Atoms.NetWmState;
  event.xclient.format = 32;
  event.xclient.data.l[0] = RemoveState;
  event.xclient.data.l[1] = static_cast<long>(connection.Atoms.NetWmStateMaximizedVert);
  event.xclient.data.l[2] = static_cast<long>(connection.Atoms.NetWmStateMaximizedHorz);
  event.xclient.data.l[3] = ActivationFromApplication;
  XSendEvent(connection.XDisplay, connection.Root, False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void CentreFrameByGeometryOnce(WindowConnection* connection) {
  FrameExtents extents;
  WindowOrigin corner;
  if (connection->FrameCentred || !FrameByGeometry(*connection, &extents, &corner)) return;
  connection->FrameCheckFrom = NextRequest(connection->XDisplay);
  MoveFrameToCentre(connection, extents, {});
  XFlush(connection->XDisplay);
}

void CorrectFramePlacementOnce(WindowConnection* connection, unsigned long serial) {
  FrameExtents extents;
  WindowOrigin corner;
  if (connection->FrameCheckFrom == 0 || serial < connection->FrameCheckFrom) return;
  connection->FrameCheckFrom = 0;
  if (!FrameByGeometry(*connection, &extents, &corner)) return;
  WindowOrigin shift{corner.X - connection->Origin.X, corner.Y - connection->Origin.Y};
  if (shift.X == 0 && shift.Y == 0) return;
  if (std::abs(shift.X) > MostFrameSide || std::abs(shift.Y) > MostFrameSide) return;
  MoveFrameToCentre(connection, extents, shift);
  XFlush(connection->XDisplay);
}

void KeepClientSize(WindowConnection* connection, int32_t width, int32_t height) {
  if (width == connection->Width && height == connection->Height) return;
  if (width == connection->RefusedWidth && height == connection->RefusedHeight) return;
  connection->RefusedWidth = width;
  connection->RefusedHeight = height;
  if (connection->HasWindowManager) LeaveMaximisedState(*connection);
  XResizeWindow(connection->XDisplay, connection->Client, static_cast<unsigned>(connection->Width),
                static_cast<unsigned>(connection->Height));
  XFlush(connection->XDisplay);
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
