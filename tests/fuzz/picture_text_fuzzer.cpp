// Any text as the embedded picture: spelled back into bytes, decoded, halved and read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/picture_decoder.h"
#include "tests/fuzz/picture_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartImagingOnce();
  const std::vector<HGLOBAL> before = BlocksAliveNow();
  const std::string text(reinterpret_cast<const char*>(data), size);
  GpStatus status = GenericError;
  GpBitmap* decodedPicture = DecodePictureText(text, &status);
  if ((status == Ok) != (decodedPicture != nullptr)) __builtin_trap();
  RunWorkingPicture(decodedPicture);
  FreeBlocksSince(before);
  return 0;
}
