// The embedded picture through the program's own picture path (the picture text, the
// decoder, the half-size working picture): prints the sides and a hash of every pixel of the
// decoded picture and of the working picture. Built for Linux and for the browser; the browser
// test compares the two outputs, to say whether the browser's decoder and the halving give
// the desktop's colours. With the argument "pixels" it also prints every working pixel.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include "picture/imaging.h"
#include "picture/picture_decoder.h"
#include "picture/picture_text.h"
#include "picture/working_picture.h"

namespace {

// FNV-1a over the pixels' bytes.
uint64_t HashPixels(GpBitmap* bitmap, int32_t width, int32_t height) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ARGB color = 0;
      GdipBitmapGetPixel(bitmap, x, y, &color);
      for (int byte = 0; byte < 4; ++byte) {
        hash = (hash ^ ((color >> (8 * byte)) & 0xFF)) * 0x100000001B3u;
      }
    }
  }
  return hash;
}

void PrintSidesAndHash(const char* name, GpBitmap* bitmap) {
  float width = 0.0f;
  float height = 0.0f;
  GdipGetImageDimension(bitmap, &width, &height);
  const auto w = static_cast<int32_t>(width);
  const auto h = static_cast<int32_t>(height);
  std::printf("%s %" PRId32 "x%" PRId32 " %016" PRIx64 "\n", name, w, h, HashPixels(bitmap, w, h));
}

int Run(int argc, char** argv) {
  ULONG_PTR token = 0;
  if (!StartImaging(&token)) {
    std::printf("the imaging service did not start\n");
    return 1;
  }
  GpStatus status = Ok;
  GpBitmap* decoded = DecodePictureText(BuildPictureText(), &status);
  if (decoded == nullptr) {
    std::printf("the embedded picture does not decode: status %d\n", static_cast<int>(status));
    return 1;
  }
  float width = 0.0f;
  float height = 0.0f;
  uint32_t particles = 0;
  GpBitmap* working = MakeWorkingPicture(decoded, &width, &height, &particles, &status);
  PrintSidesAndHash("decoded", decoded);
  PrintSidesAndHash("working", working);
  if (argc == 2 && std::strcmp(argv[1], "pixels") == 0) {
    for (int32_t y = 0; y < static_cast<int32_t>(height); ++y) {
      for (int32_t x = 0; x < static_cast<int32_t>(width); ++x) {
        std::printf("%08" PRIX32 "%c", ReadPicturePixel(working, x, y),
                    x + 1 == static_cast<int32_t>(width) ? '\n' : ' ');
      }
    }
  }
  ReleasePictures(decoded, working);
  StopImaging(token);
  return 0;
}

}  // namespace

// Through exit: in the browser a main that slept (the decoder awaits the browser's) ends the
// module's run only so, and only from a timer's callback, where the module takes its exit as
// the end and no error (see EndProgram in platform/web/window/page_runtime.cpp).
int main(int argc, char** argv) {
  const int status = Run(argc, argv);
#if defined(__EMSCRIPTEN__)
  emscripten_sleep(0);
#endif
  std::exit(status);
}
