// Windows decodes with its own imaging library, in process: the work runs here as it is.
#include "picture/confined_work.h"

GpBitmap* RunPictureWorkConfined(const BYTE* file, size_t size, PictureWork work, void* context,
                                 GpStatus* status) {
  *status = Ok;
  return work(file, size, context, status);
}
