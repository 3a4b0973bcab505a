// Memory device contexts: a holder for one section, the source of the blits.
#include "gdi_records.h"

HDC CreateCompatibleDC(HDC context) {
  if (context == nullptr) {
    RecordGdiFailure("CreateCompatibleDC", "needs a window DC (there is no screen DC here)");
    return nullptr;
  }
  RetainGdiConnection(context->Connection);
  auto* memory = new HDC__;
  memory->Kind = DcKind::Memory;
  memory->Connection = context->Connection;
  memory->Selected = &DefaultBitmap;
  return memory;
}

HGDIOBJ SelectObject(HDC context, HGDIOBJ object) {
  if (context == nullptr || object == nullptr || context->Kind != DcKind::Memory) return nullptr;
  if (object->Kind == ObjectKind::Section) {
    // A section is selected into one context at a time, and blits only to its own connection.
    if (object->Connection != context->Connection) return nullptr;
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
  ReleaseGdiConnection(context->Connection);
  delete context;
  return TRUE;
}
