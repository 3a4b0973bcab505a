// The page's input, as page/page.js hands it over: one exported function per kind of event,
// each noting it in the pointer state and queueing it as a desktop window's thread does.
// Buttons arrive numbered as X numbers them (1 left, 2 middle, 3 right, 4 and 5 the wheel,
// 8 and 9 the side buttons): page.js maps the browser's numbers onto those.
#include <emscripten/emscripten.h>

#include <mutex>

#include "key_codes.h"
#include "runtime_shared.h"

namespace {

// The kinds of key page.js reports.
enum class KeyKind { Character = 0, Function = 1, Navigation = 2 };

constexpr int32_t ShiftBit = 1;
constexpr int32_t ControlBit = 2;
constexpr int32_t AltBit = 4;

KeyText KeyTextOf(int32_t kind, int32_t value, int32_t modifiers) {
  const KeyModifiers held{(modifiers & ShiftBit) != 0, (modifiers & ControlBit) != 0,
                          (modifiers & AltBit) != 0};
  switch (static_cast<KeyKind>(kind)) {
    case KeyKind::Character: return CharacterKeyText(static_cast<char32_t>(value), held);
    case KeyKind::Function:
      if (value < 1 || value > 12) return {};
      return FunctionKeyText(value, held);
    case KeyKind::Navigation:
      if (value < 0 || value > static_cast<int32_t>(NavigationKey::Delete)) return {};
      return NavigationKeyText(static_cast<NavigationKey>(value), held);
  }
  return {};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void VendrasilPointerMoved(int32_t x, int32_t y) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerAt(&shared.Pointer, x, y);
  PushEvent(&shared.Events, {EventMouseMove, x, y, 0, 0});
}

EMSCRIPTEN_KEEPALIVE void VendrasilPointerEntered(int32_t x, int32_t y) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerEntered(&shared.Pointer, x, y);
}

EMSCRIPTEN_KEEPALIVE void VendrasilPointerLeft(int32_t x, int32_t y) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerLeft(&shared.Pointer, x, y);
}

EMSCRIPTEN_KEEPALIVE void VendrasilButtonPressed(uint32_t xButton, int32_t x, int32_t y) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NoteButtonPress(&shared.Pointer, xButton, x, y);
  if (int32_t step = WheelStep(xButton); step != 0) {
    PushEvent(&shared.Events, {EventMouseWheel, x, y, step, 0});
  } else if (int32_t bit = ButtonBit(xButton); bit != 0) {
    PushEvent(&shared.Events, {EventMouseDown, x, y, bit, 0});
  }
}

EMSCRIPTEN_KEEPALIVE void VendrasilButtonReleased(uint32_t xButton, int32_t x, int32_t y) {
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NoteButtonRelease(&shared.Pointer, xButton, x, y);
  if (int32_t bit = ButtonBit(xButton); bit != 0) {
    PushEvent(&shared.Events, {EventMouseUp, x, y, bit, 0});
  }
}

EMSCRIPTEN_KEEPALIVE void VendrasilKeyPressed(int32_t kind, int32_t value, int32_t modifiers,
                                              int32_t repeated) {
  QueueKeyPress(KeyTextOf(kind, value, modifiers), repeated != 0);
}

EMSCRIPTEN_KEEPALIVE void VendrasilKeyReleased(int32_t kind, int32_t value, int32_t modifiers) {
  const KeyText text = KeyTextOf(kind, value, modifiers);
  if (text.Text.empty()) return;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  PushEvent(&shared.Events, {EventKeyUp, KeyEventCode(text), text.IsCharacter ? 1 : 0, 0, 0});
}

// The page's close control: what a desktop window's close button does.
EMSCRIPTEN_KEEPALIVE void VendrasilCloseRequested() { QueueCloseRequest(); }

EMSCRIPTEN_KEEPALIVE void VendrasilFocusChanged(int32_t hasFocus) {
  QueueFocusChange(hasFocus != 0);
}

}  // extern "C"
