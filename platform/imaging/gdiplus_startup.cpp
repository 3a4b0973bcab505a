// Starting and stopping the service. Starts nest: each start gets a token of its own, and the
// service runs until the last of them is handed back.
#include "imaging_records.h"

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* /*output*/) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  *token = 0;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // There is no background thread here, so suppressing it changes nothing, and the debug
  // callback is never called: nothing in this service reports through it.
  auto lock = LockImagingService();
  *token = IssueImagingToken();
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  auto lock = LockImagingService();
  // A token that was never handed out, or was handed back already, stops nothing.
  WithdrawImagingToken(token);
}
