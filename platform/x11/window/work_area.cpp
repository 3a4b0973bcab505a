// The room a window has before it is made: the monitor under the pointer, within the window
// manager's work area (the screen less its panels), less the frame the manager will draw.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "work_area.h"

#include "monitors.h"
#include "window/graphics_window.h"
#include "window_backend.h"
#include "window_manager.h"
#include "window_placement.h"
#include "window_property.h"
#include "x_connection.h"

namespace {

// A window manager that cannot say how large its frame will be gets this room for it: a title
// bar and thin borders, a little more than most draw.
constexpr FrameExtents FrameAllowance{8, 8, 40, 8};
// Desktops beyond this many are not looked at in _NET_WORKAREA.
constexpr long MostDesktops = 64;

// A root property of cardinals, named as EWMH names it; empty when unset.
std::vector<long> ReadRootCardinals(Display* display, Window root, const char* name, long most) {
  return ReadWindowProperty(display, root, XInternAtom(display, name, False), XA_CARDINAL, most);
}

// _NET_WORKAREA of the current desktop; false when the window manager sets none.
bool ReadWorkArea(Display* display, Window root, ScreenRect* area) {
  const std::vector<long> current = ReadRootCardinals(display, root, "_NET_CURRENT_DESKTOP", 1);
  const std::vector<long> areas =
      ReadRootCardinals(display, root, "_NET_WORKAREA", 4 * MostDesktops);
  if (!current.empty() && current[0] < 0) return false;
  const size_t desktop = current.empty() ? 0 : static_cast<size_t>(current[0]);
  if (areas.size() < 4 * (desktop + 1)) return false;
  const long* rect = &areas[4 * desktop];
  if (rect[2] <= 0 || rect[3] <= 0) return false;
  *area = {static_cast<int32_t>(rect[0]), static_cast<int32_t>(rect[1]),
           static_cast<int32_t>(rect[2]), static_cast<int32_t>(rect[3])};
  return true;
}

// Fixed in size, as the program's window is: a manager draws no resize handle around it.
void SetFixedSize(Display* display, Window window) {
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = 1;
  hints->min_height = hints->max_height = 1;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

// The frame the window manager will draw, asked for a window that is made for the question
// and never shown; none without a window manager.
FrameExtents ExpectedFrame(WindowConnection* probe) {
  if (!WindowManagerRunning(*probe)) return {};
  if (!ManagerSupports(*probe, probe->Atoms.NetRequestFrameExtents)) return FrameAllowance;
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  probe->Client = XCreateWindow(probe->XDisplay, probe->Root, 0, 0, 1, 1, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWEventMask, &attributes);
  SetFixedSize(probe->XDisplay, probe->Client);
  FrameExtents frame = FrameAllowance;
  AskFrameExtents(*probe, &frame);
  XDestroyWindow(probe->XDisplay, probe->Client);
  probe->Client = None;
  return frame;
}

}  // namespace

ScreenRect WorkAreaOn(Display* display, Window root, const ScreenRect& monitor) {
  ScreenRect work;
  if (!ReadWorkArea(display, root, &work)) return monitor;
  const ScreenRect area = Intersection(monitor, work);
  return area.Width > 0 && area.Height > 0 ? area : monitor;
}

bool QueryWorkArea(int32_t* clientWidth, int32_t* clientHeight) {
  // Before any other Xlib call of the process, as OpenGraphicsWindow does.
  XInitThreads();
  std::string failure;
  WindowConnection probe;
  probe.XDisplay = OpenRuntimeDisplay(&failure);
  if (probe.XDisplay == nullptr) return false;
  probe.Screen = DefaultScreen(probe.XDisplay);
  probe.Root = RootWindow(probe.XDisplay, probe.Screen);
  probe.Atoms = InternWindowAtoms(probe.XDisplay);
  const ScreenRect monitor = MonitorUnderPointer(probe.XDisplay, probe.Root, probe.Screen);
  const ScreenRect area = WorkAreaOn(probe.XDisplay, probe.Root, monitor);
  const ScreenRect room = ClientRoomIn(area, ExpectedFrame(&probe));
  CloseRuntimeDisplay(probe.XDisplay);
  // In the program's pixels, which the window shows scaled up.
  const int32_t scale = ChosenWindowScale();
  *clientWidth = room.Width / scale;
  *clientHeight = room.Height / scale;
  return true;
}
