/*
 * Asks the X server which monitors are active and where the pointer is, and hands both to the
 * placement and scale helpers. ListMonitors picks one of two RandR queries by the version the
 * server reports, and both fill the same list. The two functions for the monitor under the pointer
 * each query afresh and keep nothing between calls, so their answers follow a changed layout.
 */
#include "monitors.h"

#include <X11/extensions/Xrandr.h>

namespace {

std::vector<MonitorSize> ListRandrMonitors(Display* display, Window root) {
  std::vector<MonitorSize> monitors;
  int count = 0;
  XRRMonitorInfo* infos = XRRGetMonitors(display, root, True, &count);
  // A negative count cast to size_t would ask for an enormous reserve.
  if (count > 0) monitors.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    monitors.push_back(
        {{infos[i].x, infos[i].y, infos[i].width, infos[i].height}, infos[i].mwidth});
  }
  if (infos != nullptr) XRRFreeMonitors(infos);
  return monitors;
}

std::vector<MonitorSize> ListActiveCrtcs(Display* display, Window root) {
  std::vector<MonitorSize> monitors;
  // The Current call returns the configuration the server already holds, without making it probe
  // the outputs again, which can be slow.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources == nullptr) return monitors;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    // A CRTC that is switched off has no mode and covers no area.
    if (crtc->mode != None && crtc->width > 0 && crtc->height > 0) {
      // No physical width is given here, so that field keeps its default.
      monitors.push_back({{crtc->x, crtc->y, static_cast<int32_t>(crtc->width),
                           static_cast<int32_t>(crtc->height)}});
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return monitors;
}

struct PointerPlace {
  int32_t X = 0;
  int32_t Y = 0;
};

PointerPlace PointerOnRoot(Display* display, Window root) {
  Window rootReturn = None;
  Window child = None;
  int pointerX = 0;
  int pointerY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, root, &rootReturn, &child, &pointerX, &pointerY, &windowX, &windowY,
                &mask);
  return {pointerX, pointerY};
}

}  // namespace

std::vector<MonitorSize> ListMonitors(Display* display, Window root) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor)) {
    return {};
  }
  // For example, 1.6 takes the monitor list, 1.4 the CRTCs, and 1.1 yields an empty list.
  if (major > 1 || (major == 1 && minor >= 5)) return ListRandrMonitors(display, root);
  if (major == 1 && minor >= 2) return ListActiveCrtcs(display, root);
  return {};
}

ScreenRect MonitorUnderPointer(Display* display, Window root, int screen) {
  const PointerPlace pointer = PointerOnRoot(display, root);
  std::vector<ScreenRect> areas;
  for (const MonitorSize& monitor : ListMonitors(display, root)) areas.push_back(monitor.Area);
  // Pointer and areas share root coordinates, so this fallback starts at 0, 0.
  const ScreenRect whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  return MonitorAt(areas, pointer.X, pointer.Y, whole);
}

int32_t MonitorScaleUnderPointer(Display* display, Window root) {
  const PointerPlace pointer = PointerOnRoot(display, root);
  return MonitorScaleAt(ListMonitors(display, root), pointer.X, pointer.Y);
}
