/*
 * Has the X server enlarge a section's pixels into the window, through a pixmap of the section's
 * size and a picture whose transform shrinks window coordinates. BitBlt calls ReadyRenderScaling
 * at scales above 1; on true it puts the rectangle into the pixmap and CompositeScaled draws it
 * enlarged, on false the program scales the pixels itself. The pixmap and pictures are kept in the
 * window DC between blits and made again when the section's size changes.
 */
#include "render_scaling.h"

#include <X11/extensions/Xrender.h>

#include "failure_record.h"
#include "x11_errors.h"

namespace {

// The pixmap, its pictures and the window's picture, under the trap the caller holds.
RenderScaling* MakeRenderScaling(HDC__* target, const HGDIOBJ__* section) {
  Display* display = target->Connection->XDisplay;
  XRenderPictFormat* format = XRenderFindVisualFormat(display, target->Connection->WindowVisual);
  // Nothing has been created yet, so there is nothing to free; the caller takes the null for a
  // refusal.
  if (format == nullptr) return nullptr;
  auto* render = new RenderScaling;
  render->Width = section->Width;
  render->Height = section->Height;
  render->Source = XCreatePixmap(display, target->Target, render->Width, render->Height, 24);
  render->SourcePicture = XRenderCreatePicture(display, render->Source, format, 0, nullptr);
  render->WindowPicture = XRenderCreatePicture(display, target->Target, format, 0, nullptr);
  // The transform takes a window pixel to the pixmap's: one over the scale each way.
  const double inverse = 1.0 / target->Scale;
  // At scale 2 the factor is 0.5: the centres of window pixels 4 and 5 map to 2.25 and 2.75, both
  // inside pixmap pixel 2.
  XTransform shrink{{{XDoubleToFixed(inverse), 0, 0},
                     {0, XDoubleToFixed(inverse), 0},
                     {0, 0, XDoubleToFixed(1.0)}}};
  XRenderSetPictureTransform(display, render->SourcePicture, &shrink);
  // Nearest picks one source pixel without blending, so each becomes a solid scale x scale block.
  XRenderSetPictureFilter(display, render->SourcePicture, FilterNearest, nullptr, 0);
  return render;
}

}  // namespace

bool ReadyRenderScaling(HDC__* target, const HGDIOBJ__* section) {
  RenderScaling* render = target->Render;
  // Size alone decides: sections of equal size can share the pixmap, as each blit puts its
  // rectangle there before compositing it.
  if (render != nullptr && render->Width == section->Width && render->Height == section->Height) {
    return true;
  }
  DestroyRenderScaling(target);
  // A refusal is remembered, so later blits neither ask the server again nor wait for its answer.
  if (target->RenderRefused) return false;
  Display* display = target->Connection->XDisplay;
  int eventBase = 0;
  int errorBase = 0;
  bool made = XRenderQueryExtension(display, &eventBase, &errorBase) == True;
  if (made) {
    BeginXErrorTrap(display);
    target->Render = MakeRenderScaling(target, section);
    // The trap is ended first in the test, so it closes even when no picture format was found.
    made = EndXErrorTrap(display) == Success && target->Render != nullptr;
  }
  if (made) return true;
  DestroyRenderScaling(target);
  target->RenderRefused = true;
  // The same picture, at more cost to the program's thread: a warning, not a failure.
  WarnOnce("the X server does not scale the window's pixels (no XRender); they are scaled up "
           "on the program's side instead");
  return false;
}

// Without a set this does nothing, so it may be called at any time; clearing Render makes the next
// ReadyRenderScaling start afresh.
void DestroyRenderScaling(HDC__* target) {
  RenderScaling* render = target->Render;
  if (render == nullptr) return;
  Display* display = target->Connection->XDisplay;
  if (render->WindowPicture != 0) XRenderFreePicture(display, render->WindowPicture);
  if (render->SourcePicture != 0) XRenderFreePicture(display, render->SourcePicture);
  if (render->Source != 0) XFreePixmap(display, render->Source);
  delete render;
  target->Render = nullptr;
}

// Takes program pixels and needs Render set and the rectangle already put. At scale 2, a 10 x 5
// rectangle at source (3, 2) is asked for as 20 x 10 at (6, 4), which the transform leads back to
// (3, 2).
void CompositeScaled(HDC__* target, int x, int y, int width, int height, int sourceX, int sourceY) {
  const RenderScaling* render = target->Render;
  const int scale = target->Scale;
  // The source's place is given in the window's pixels, before the transform.
  XRenderComposite(target->Connection->XDisplay, PictOpSrc, render->SourcePicture, None,
                   render->WindowPicture, sourceX * scale, sourceY * scale, 0, 0, x * scale,
                   y * scale, static_cast<unsigned>(width * scale),
                   static_cast<unsigned>(height * scale));
}
