#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "knobs.h"
#include "window_placement.h"
#include "window_property.h"
#include "x11_errors.h"

namespace {

// A frame side wider than this is no frame: the property is ignored.
constexpr long MostFrameSide = 1000;

// A property that names one window; None when it is unset or names none.
Window ReadWindowId(Display* display, Window window, Atom property) {
  const std::vector<long> values = ReadWindowProperty(display, window, property, XA_WINDOW, 1);
  return values.size() == 1 ? static_cast<Window>(values[0]) : None;
}

// Under a window manager the whole window, frame included, is centred: the frame's top-left
// corner goes where the centred frame starts, less the shift by which the manager places a
// frame away from the position asked (none for a manager that follows the rules).
void MoveFrameToCentre(WindowConnection* connection, const FrameExtents& extents,
                       WindowOrigin shift) {
  WindowOrigin centred = CentreFrameOn(connection->Monitor, connection->WorkArea, connection->Width,
                                       connection->Height, extents);
  connection->Origin = {centred.X - shift.X, centred.Y - shift.Y};
  connection->FrameCentred = true;
  XMoveWindow(connection->XDisplay, connection->Client, connection->Origin.X, connection->Origin.Y);
  SetSizeHints(*connection);
}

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

// Takes the window out of a maximised or full-screen state, as a pager would ask: a manager
// that keeps either state gives the client area its size again whatever the window asks.
void LeaveEnlargedStates(const WindowConnection& connection) {
  constexpr long RemoveState = 0;
  const WindowAtoms& atoms = connection.Atoms;
  SendManagerMessage(connection, atoms.NetWmState,
                     {RemoveState, static_cast<long>(atoms.NetWmStateMaximizedVert),
                      static_cast<long>(atoms.NetWmStateMaximizedHorz), ActivationFromApplication});
  SendManagerMessage(
      connection, atoms.NetWmState,
      {RemoveState, static_cast<long>(atoms.NetWmStateFullscreen), 0, ActivationFromApplication});
}

}  // namespace

void SendManagerMessage(const WindowConnection& connection, Atom type,
                        const std::array<long, 4>& data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = connection.Client;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  std::copy(data.begin(), data.end(), event.xclient.data.l);
  XSendEvent(connection.XDisplay, connection.Root, False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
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

bool ManagerSupports(const WindowConnection& connection, Atom feature) {
  const std::vector<long> atoms = ReadWindowProperty(connection.XDisplay, connection.Root,
                                                     connection.Atoms.NetSupported, XA_ATOM, 4096);
  return std::any_of(atoms.begin(), atoms.end(),
                     [feature](long atom) { return static_cast<Atom>(atom) == feature; });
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
  SendManagerMessage(connection, connection.Atoms.NetRequestFrameExtents, {});
  XFlush(display);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds{FrameExtentsWaitMs};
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

// Only a manager that says it answers the request is asked, so that no other costs the wait for
// an answer.
void CentreFrameBeforeMapping(WindowConnection* connection) {
  FrameExtents extents;
  if (!connection->HasWindowManager ||
      !ManagerSupports(*connection, connection->Atoms.NetRequestFrameExtents) ||
      !AskFrameExtents(*connection, &extents)) {
    return;
  }
  MoveFrameToCentre(connection, extents, {});
}

void CentreFrameOnceManaged(WindowConnection* connection) {
  FrameExtents extents;
  if (!connection->HasWindowManager || connection->FrameCentred) return;
  if (!ReadFrameExtents(*connection, &extents)) return;
  MoveFrameToCentre(connection, extents, {});
  XFlush(connection->XDisplay);
}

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
  if (connection->HasWindowManager) LeaveEnlargedStates(*connection);
  XResizeWindow(connection->XDisplay, connection->Client, static_cast<unsigned>(connection->Width),
                static_cast<unsigned>(connection->Height));
  XFlush(connection->XDisplay);
}
