// The program that carries both window systems: the backend's steps, the work area and the GDI
// subset under their plain names, each passed to the window system chosen once, at its first
// use. Chosen as desktop libraries choose: the one --window-system names; else Wayland when
// WAYLAND_DISPLAY names a compositor that can be reached, X11 otherwise. Where neither opens a
// window, the one line gives X11's reason and Wayland's.
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "window/graphics_window.h"
#include "window_runtime_control.h"
#include "window_system.h"

namespace {

const WindowSystemCalls* Chosen = nullptr;
// Why Wayland was not chosen when it was not asked for either: the end of the one line, should X11
// fail too.
std::string NoWayland;

// Why Wayland is not the one: no compositor is named, or the one named cannot be reached.
std::string WhyNotWayland() {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  if (named == nullptr || named[0] == '\0') return "WAYLAND_DISPLAY is not set";
  return WaylandUnreachable();
}

// The window system to use, chosen the first time: X11 unless Wayland is asked for or can be
// reached, so that X11's own failures say why the window cannot open.
const WindowSystemCalls& Choose() {
  if (Chosen != nullptr) return *Chosen;
  const std::string requested = RequestedWindowSystem();
  if (requested == WaylandCalls.Name) return *(Chosen = &WaylandCalls);
  if (requested != X11Calls.Name) NoWayland = WhyNotWayland();
  Chosen = NoWayland.empty() && requested != X11Calls.Name ? &WaylandCalls : &X11Calls;
  return *Chosen;
}

// The GDI calls come on the window system that opened the window. A window made otherwise (a
// test's own, through Xlib) is an X window unless Wayland was asked for.
const WindowSystemCalls* ForDrawing() {
  if (Chosen != nullptr) return Chosen;
  return RequestedWindowSystem() == WaylandCalls.Name ? &WaylandCalls : &X11Calls;
}

}  // namespace

std::vector<std::string> CarriedWindowSystems() { return {WaylandCalls.Name, X11Calls.Name}; }

std::string PrepareWindowThread() {
  std::string failure = Choose().PrepareThread();
  if (!failure.empty() && !NoWayland.empty()) failure += "; nor a Wayland compositor: " + NoWayland;
  return failure;
}

// A window X11 could not open, where Wayland was not to be had either, names both in its line:
// the outcome passes through a relay that adds Wayland's reason.
void RunWindowThread(int32_t width, int32_t height, int32_t scale,
                     std::promise<OpenOutcome> outcome) {
  if (NoWayland.empty()) {
    Chosen->RunThread(width, height, scale, std::move(outcome));
    return;
  }
  std::promise<OpenOutcome> own;
  std::future<OpenOutcome> made = own.get_future();
  std::thread relay([&made, &outcome] {
    OpenOutcome result = made.get();
    if (result.Window == nullptr) result.Failure += "; nor a Wayland compositor: " + NoWayland;
    outcome.set_value(std::move(result));
  });
  Chosen->RunThread(width, height, scale, std::move(own));
  relay.join();
}

void WakeWindowThread(HWND window) {
  if (Chosen != nullptr) Chosen->WakeThread(window);
}

void PostStopRequest(HWND window) {
  if (Chosen != nullptr) Chosen->PostStop(window);
}

void ReleaseWindowThread() {
  if (Chosen != nullptr) Chosen->ReleaseThread();
}

bool QueryWorkArea(int32_t* clientWidth, int32_t* clientHeight) {
  return Choose().WorkArea(clientWidth, clientHeight);
}

int32_t DesktopScale() { return Choose().Scale(); }

HDC GetDC(HWND window) { return ForDrawing()->GetWindowDC(window); }

int ReleaseDC(HWND window, HDC context) { return ForDrawing()->ReleaseWindowDC(window, context); }

HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset) {
  return ForDrawing()->CreateSection(context, info, usage, bits, section, offset);
}

HDC CreateCompatibleDC(HDC context) { return ForDrawing()->CreateMemoryDC(context); }

HGDIOBJ SelectObject(HDC context, HGDIOBJ object) { return ForDrawing()->Select(context, object); }

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation) {
  return ForDrawing()->Blit(target, x, y, width, height, source, sourceX, sourceY, operation);
}

BOOL GdiFlush() { return ForDrawing()->Flush(); }

BOOL DeleteDC(HDC context) { return ForDrawing()->DeleteMemoryDC(context); }

BOOL DeleteObject(HGDIOBJ object) { return ForDrawing()->DeleteSection(object); }
