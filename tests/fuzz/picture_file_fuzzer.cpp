// Any bytes as a picture file named on the command line: put in a global block, read through
// the stream over it, decoded, halved and read.
#include <cstddef>
#include <cstdint>

#include "picture/jpeg_orientation.h"
#include "picture/picture_decoder.h"
#include "tests/fuzz/picture_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartImagingOnce();
  const std::vector<HGLOBAL> before = BlocksAliveNow();
  GpStatus status = GenericError;
  GpBitmap* decodedPicture = DecodePictureBytes(data, size, &status);
  // The status the driver names must agree with the image it got.
  if ((status == Ok) != (decodedPicture != nullptr)) __builtin_trap();
  // The program's own reading of the file's orientation, where the service reports none.
  if (ReadJpegOrientation(data, size) > 8) __builtin_trap();
  RunWorkingPicture(decodedPicture);
  FreeBlocksSince(before);
  return 0;
}
