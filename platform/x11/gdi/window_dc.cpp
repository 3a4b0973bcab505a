// The window's device context: an X connection of its own and a GC for the blits.
#include "gdi_records.h"
#include "native_window.h"
#include "render_scaling.h"
#include "scaled_blit.h"

HDC GetDC(HWND window) {
  if (window == nullptr) {
    RecordGdiFailure("GetDC", "no window given (there is no screen DC here)");
    return nullptr;
  }
  GdiConnection* connection = OpenGdiConnection("GetDC", window);
  if (connection == nullptr) return nullptr;
  // Exposures would come back as events for every blit; nobody reads this connection's queue.
  XGCValues values{};
  values.graphics_exposures = False;
  auto* context = new HDC__;
  context->Kind = DcKind::Window;
  context->Connection = connection;
  context->Target = window->Window;
  context->Scale = window->Scale;
  context->Gc = XCreateGC(connection->XDisplay, window->Window, GCGraphicsExposures, &values);
  return context;
}

int ReleaseDC(HWND window, HDC context) {
  if (window == nullptr || context == nullptr || context->Kind != DcKind::Window ||
      context->Target != window->Window) {
    return 0;
  }
  DestroyRenderScaling(context);
  DestroyScaledImage(context);
  XFreeGC(context->Connection->XDisplay, context->Gc);
  ReleaseGdiConnection(context->Connection);
  delete context;
  return 1;
}
