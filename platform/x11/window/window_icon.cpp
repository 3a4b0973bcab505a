#include "window_icon.h"

#include <X11/Xatom.h>

#include <vector>

void SetWindowIcon(Display* display, Window window) {
  // Format-32 properties travel as arrays of C long, whatever its width.
  const std::vector<long> cardinals(WindowIconCardinals,
                                    WindowIconCardinals + WindowIconCardinalCount);
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, window, icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(cardinals.data()),
                  static_cast<int>(cardinals.size()));
}
