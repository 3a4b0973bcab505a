// The window's device context (its two buffers) and memory device contexts, the holders of the
// sections the blits read.
#include "gdi_records.h"

HDC GetDC(HWND window) {
  if (window == nullptr) {
    RecordGdiFailure("GetDC", "no window given (there is no screen DC here)");
    return nullptr;
  }
  WindowTarget* target = MakeWindowTarget("GetDC", window);
  if (target == nullptr) return nullptr;
  auto* context = new HDC__;
  context->Kind = DcKind::Window;
  context->Target = target;
  return context;
}

int ReleaseDC(HWND window, HDC context) {
  if (window == nullptr || context == nullptr || context->Kind != DcKind::Window ||
      context->Target->Window != window) {
    return 0;
  }
  ReleaseWindowTarget(context->Target);
  delete context;
  return 1;
}

HDC CreateCompatibleDC(HDC context) {
  if (context == nullptr) {
    RecordGdiFailure("CreateCompatibleDC", "needs a window DC (there is no screen DC here)");
    return nullptr;
  }
  RetainWindowTarget(context->Target);
  auto* memory = new HDC__;
  memory->Kind = DcKind::Memory;
  memory->Target = context->Target;
  memory->Selected = &DefaultBitmap;
  return memory;
}

HGDIOBJ SelectObject(HDC context, HGDIOBJ object) {
  if (context == nullptr || object == nullptr || context->Kind != DcKind::Memory) return nullptr;
  if (object->Kind == ObjectKind::Section) {
    // A section is selected into one context at a time, and blits only to its own window.
    if (object->Target != context->Target) return nullptr;
    if (object->SelectedInto != nullptr && object->SelectedInto != context) return nullptr;
  }
  HGDIOBJ previous = context->Selected;
  if (previous->Kind == ObjectKind::Section) previous->SelectedInto = nullptr;
  context->Selected = object;
  if (object->Kind == ObjectKind::Section) object->SelectedInto = context;
  return previous;
}

BOOL DeleteDC(HDC context) {
  if (context == nullptr || context->Kind != DcKind::Memory) return FALSE;
  // The section survives its context, as on Windows; it is no longer selected anywhere.
  if (context->Selected->Kind == ObjectKind::Section) context->Selected->SelectedInto = nullptr;
  ReleaseWindowTarget(context->Target);
  delete context;
  return TRUE;
}
