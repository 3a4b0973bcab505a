#include "monitors.h"

#include <X11/extensions/Xrandr.h>

namespace {

std::vector<ScreenRect> ListRandrMonitors(Display* display, Window root) {
  std::vector<ScreenRect> monitors;
  int count = 0;
  XRRMonitorInfo* infos = XRRGetMonitors(display, root, True, &count);
  if (count > 0) monitors.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    monitors.push_back({infos[i].x, infos[i].y, infos[i].width, infos[i].height});
  }
  if (infos != nullptr) XRRFreeMonitors(infos);
  return monitors;
}

std::vector<ScreenRect> ListActiveCrtcs(Display* display, Window root) {
  std::vector<ScreenRect> monitors;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources == nullptr) return monitors;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    if (crtc->mode != None && crtc->width > 0 && crtc->height > 0) {
      monitors.push_back({crtc->x, crtc->y, static_cast<int32_t>(crtc->width),
                          static_cast<int32_t>(crtc->height)});
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return monitors;
}

}  // namespace

std::vector<ScreenRect> ListMonitors(Display* display, Window root) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor)) {
    return {};
  }
  if (major > 1 || (major == 1 && minor >= 5)) return ListRandrMonitors(display, root);
  if (major == 1 && minor >= 2) return ListActiveCrtcs(display, root);
  return {};
}

ScreenRect MonitorUnderPointer(Display* display, Window root, int screen) {
  Window rootReturn = None;
  Window child = None;
  int pointerX = 0;
  int pointerY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, root, &rootReturn, &child, &pointerX, &pointerY, &windowX, &windowY,
                &mask);
  const ScreenRect whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  return MonitorAt(ListMonitors(display, root), pointerX, pointerY, whole);
}
