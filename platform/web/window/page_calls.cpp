// The calls into the page (page/page.js): each passes plain numbers and the module's memory
// addresses; the page reads the memory itself.
#include "page_calls.h"

#include <emscripten/emscripten.h>

namespace {

// (JavaScript: clang-format would break it.)
// clang-format off
EM_JS(int, OpenCanvasOnPage, (int width, int height), {
  if (!Module.page) return 0;
  Module.page.openCanvas(width, height);
  return 1;
});

EM_JS(void, SetCaptionOnPage, (const char* text), {
  if (Module.page) Module.page.setCaption(UTF8ToString(text));
});

// HEAPU8 is passed each time: its buffer changes when the memory grows, and the page remakes
// its ImageData over the new one.
EM_JS(void, PresentOnPage, (const void* rgba, int width, int height), {
  if (Module.page) Module.page.present(HEAPU8, rgba, width, height);
});

EM_JS(void, ShowFailureOnPage, (const char* line), {
  if (Module.page) Module.page.showFailure(UTF8ToString(line));
});

EM_JS(void, EndOnPage, (int status), {
  if (Module.page) Module.page.end(status);
});

EM_JS(int, RoomOnPage, (int* width, int* height), {
  if (!Module.page) return 0;
  const room = Module.page.room();
  HEAP32[width >> 2] = room.width;
  HEAP32[height >> 2] = room.height;
  return 1;
});
// clang-format on

}  // namespace

bool PageOpenCanvas(int32_t width, int32_t height) { return OpenCanvasOnPage(width, height) != 0; }
void PageSetCaption(const char* text) { SetCaptionOnPage(text); }
void PagePresent(const void* rgba, int32_t width, int32_t height) {
  PresentOnPage(rgba, width, height);
}
void PageShowFailure(const char* line) { ShowFailureOnPage(line); }
void PageEnd(int32_t status) { EndOnPage(status); }
bool PageRoom(int32_t* width, int32_t* height) { return RoomOnPage(width, height) != 0; }
