#include "picture/imaging.h"

bool StartImaging(ULONG_PTR* imagingToken) {
  // Version 1, no debug callback, background thread and external codecs not suppressed.
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  return GdiplusStartup(imagingToken, &input, nullptr) == Ok;
}

void StopImaging(ULONG_PTR imagingToken) { GdiplusShutdown(imagingToken); }
