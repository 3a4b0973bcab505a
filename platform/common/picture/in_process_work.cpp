// Where the platform decodes with its own imaging library (Windows; the browser, whose decoders
// run in its own sandbox), the picture work runs in process, as it is.
#include "picture/confined_work.h"

GpBitmap* RunPictureWorkConfined(const BYTE* file, size_t size, PictureWork work, void* context,
                                 GpStatus* status) {
  *status = Ok;
  return work(file, size, context, status);
}
