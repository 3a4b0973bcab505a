#include "window_events.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>

#include "compositor.h"
#include "key_text.h"
#include "pointer_cursor.h"
#include "runtime_shared.h"

namespace {

WaylandConnection* ConnectionOf(void* data) { return static_cast<WaylandConnection*>(data); }

// Surface-local positions are fractions of a pixel; the pixel under the pointer is the floor,
// also left of and above the surface while a held button keeps the pointer ours.
int32_t PixelOf(wl_fixed_t coordinate) {
  return static_cast<int32_t>(std::floor(wl_fixed_to_double(coordinate)));
}

// The X number of a Linux input button (pointer_state.h counts buttons as X does).
unsigned int XButtonOf(uint32_t button) {
  switch (button) {
    case BTN_LEFT: return 1;
    case BTN_MIDDLE: return 2;
    case BTN_RIGHT: return 3;
    case BTN_SIDE: return 8;
    case BTN_EXTRA: return 9;
    default: return 0;
  }
}

void OnPointerEnter(void* data, wl_pointer* /*pointer*/, uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
  WaylandConnection* connection = ConnectionOf(data);
  // libdecor's frame is a surface of ours too; over it the pointer is outside the client area.
  if (surface != connection->Surface) return;
  ShowPointerCursor(connection, serial);
  connection->PointerOverClient = true;
  connection->PointerX = PixelOf(x);
  connection->PointerY = PixelOf(y);
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerEntered(&shared.Pointer, connection->PointerX, connection->PointerY);
}

void OnPointerLeave(void* data, wl_pointer* /*pointer*/, uint32_t /*serial*/, wl_surface* surface) {
  WaylandConnection* connection = ConnectionOf(data);
  if (surface != connection->Surface) return;
  connection->PointerOverClient = false;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerLeft(&shared.Pointer, connection->PointerX, connection->PointerY);
}

void OnPointerMotion(void* data, wl_pointer* /*pointer*/, uint32_t /*time*/, wl_fixed_t x,
                     wl_fixed_t y) {
  WaylandConnection* connection = ConnectionOf(data);
  if (!connection->PointerOverClient) return;
  connection->PointerX = PixelOf(x);
  connection->PointerY = PixelOf(y);
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerAt(&shared.Pointer, connection->PointerX, connection->PointerY);
  PushEvent(&shared.Events, {EventMouseMove, connection->PointerX, connection->PointerY, 0, 0});
}

void OnPointerButton(void* data, wl_pointer* /*pointer*/, uint32_t /*serial*/, uint32_t /*time*/,
                     uint32_t button, uint32_t state) {
  WaylandConnection* connection = ConnectionOf(data);
  if (!connection->PointerOverClient) return;
  unsigned int xButton = XButtonOf(button);
  int32_t bit = ButtonBit(xButton);
  int32_t x = connection->PointerX;
  int32_t y = connection->PointerY;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    NoteButtonPress(&shared.Pointer, xButton, x, y);
    if (bit != 0) PushEvent(&shared.Events, {EventMouseDown, x, y, bit, 0});
  } else {
    NoteButtonRelease(&shared.Pointer, xButton, x, y);
    if (bit != 0) PushEvent(&shared.Events, {EventMouseUp, x, y, bit, 0});
  }
}

// One wheel step per event of the vertical axis, as X gives one button press per notch.
void OnPointerAxis(void* data, wl_pointer* /*pointer*/, uint32_t /*time*/, uint32_t axis,
                   wl_fixed_t value) {
  WaylandConnection* connection = ConnectionOf(data);
  if (!connection->PointerOverClient || axis != WL_POINTER_AXIS_VERTICAL_SCROLL || value == 0) {
    return;
  }
  unsigned int xButton = value < 0 ? 4 : 5;  // negative is up, away from the user
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NoteButtonPress(&shared.Pointer, xButton, connection->PointerX, connection->PointerY);
  PushEvent(&shared.Events,
            {EventMouseWheel, connection->PointerX, connection->PointerY, WheelStep(xButton), 0});
}

void OnPointerFrame(void* /*data*/, wl_pointer* /*pointer*/) {}
void OnPointerAxisSource(void* /*data*/, wl_pointer* /*pointer*/, uint32_t /*source*/) {}
void OnPointerAxisStop(void* /*data*/, wl_pointer* /*pointer*/, uint32_t /*time*/,
                       uint32_t /*axis*/) {}
void OnPointerAxisDiscrete(void* /*data*/, wl_pointer* /*pointer*/, uint32_t /*axis*/,
                           int32_t /*discrete*/) {}

const wl_pointer_listener PointerListener = [] {
  wl_pointer_listener listener{};  // the later versions' events are never sent
  listener.enter = OnPointerEnter;
  listener.leave = OnPointerLeave;
  listener.motion = OnPointerMotion;
  listener.button = OnPointerButton;
  listener.axis = OnPointerAxis;
  listener.frame = OnPointerFrame;
  listener.axis_source = OnPointerAxisSource;
  listener.axis_stop = OnPointerAxisStop;
  listener.axis_discrete = OnPointerAxisDiscrete;
  return listener;
}();

void DropKeymap(KeyboardState* keys) {
  if (keys->State != nullptr) xkb_state_unref(keys->State);
  if (keys->Keymap != nullptr) xkb_keymap_unref(keys->Keymap);
  keys->State = nullptr;
  keys->Keymap = nullptr;
}

void OnKeymap(void* data, wl_keyboard* /*keyboard*/, uint32_t format, int32_t fd, uint32_t size) {
  KeyboardState& keys = ConnectionOf(data)->Keys;
  DropKeymap(&keys);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && keys.Context != nullptr) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The text's size counts its closing NUL.
      keys.Keymap =
          xkb_keymap_new_from_buffer(keys.Context, static_cast<const char*>(text), size - 1,
                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(text, size);
    }
    if (keys.Keymap != nullptr) keys.State = xkb_state_new(keys.Keymap);
  }
  close(fd);
}

void OnKeyboardEnter(void* /*data*/, wl_keyboard* /*keyboard*/, uint32_t /*serial*/,
                     wl_surface* /*surface*/, wl_array* /*keys*/) {}
void OnKeyboardLeave(void* /*data*/, wl_keyboard* /*keyboard*/, uint32_t /*serial*/,
                     wl_surface* /*surface*/) {}

KeyModifiers ModifiersOf(xkb_state* state) {
  auto held = [state](const char* name) {
    return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  return {held(XKB_MOD_NAME_SHIFT), held(XKB_MOD_NAME_CTRL), held(XKB_MOD_NAME_ALT)};
}

// Wayland's key codes are the kernel's, eight below X's; a held key repeats in the client, not
// the compositor, and this program wants no repeats, so each press is a new key.
void OnKey(void* data, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, uint32_t /*time*/,
           uint32_t key, uint32_t state) {
  KeyboardState& keys = ConnectionOf(data)->Keys;
  if (keys.State == nullptr) return;
  xkb_keysym_t keysym = xkb_state_key_get_one_sym(keys.State, key + 8);
  KeyText text = TranslateKeysym(keysym, ModifiersOf(keys.State));
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    QueueKeyPress(text, false);
    return;
  }
  if (text.Text.empty()) return;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  PushEvent(&shared.Events, {EventKeyUp, KeyEventCode(text), text.IsCharacter ? 1 : 0, 0, 0});
}

void OnModifiers(void* data, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, uint32_t depressed,
                 uint32_t latched, uint32_t locked, uint32_t group) {
  KeyboardState& keys = ConnectionOf(data)->Keys;
  if (keys.State != nullptr)
    xkb_state_update_mask(keys.State, depressed, latched, locked, 0, 0, group);
}

void OnRepeatInfo(void* /*data*/, wl_keyboard* /*keyboard*/, int32_t /*rate*/, int32_t /*delay*/) {}

const wl_keyboard_listener KeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                               OnKey,    OnModifiers,     OnRepeatInfo};

void ReleasePointer(WaylandConnection* connection) {
  if (connection->Pointer == nullptr) return;
  if (wl_pointer_get_version(connection->Pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(connection->Pointer);
  } else {
    wl_pointer_destroy(connection->Pointer);
  }
  connection->Pointer = nullptr;
  connection->PointerOverClient = false;
  RuntimeShared& shared = SharedRuntime();
  std::lock_guard<std::mutex> lock(shared.Lock);
  NotePointerLeft(&shared.Pointer, connection->PointerX, connection->PointerY);
}

void ReleaseKeyboard(WaylandConnection* connection) {
  if (connection->Keyboard == nullptr) return;
  if (wl_keyboard_get_version(connection->Keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(connection->Keyboard);
  } else {
    wl_keyboard_destroy(connection->Keyboard);
  }
  connection->Keyboard = nullptr;
  DropKeymap(&connection->Keys);
}

}  // namespace

// A seat's devices come and go (a virtual keyboard that a tool makes for one key, say).
void OnSeatCapabilities(WaylandConnection* connection, uint32_t capabilities) {
  wl_seat* seat = connection->Globals.Seat;
  bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (hasPointer && connection->Pointer == nullptr) {
    connection->Pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(connection->Pointer, &PointerListener, connection);
  } else if (!hasPointer) {
    ReleasePointer(connection);
  }
  if (hasKeyboard && connection->Keyboard == nullptr) {
    if (connection->Keys.Context == nullptr) {
      connection->Keys.Context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    }
    connection->Keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(connection->Keyboard, &KeyboardListener, connection);
  } else if (!hasKeyboard) {
    ReleaseKeyboard(connection);
  }
}

void NoteActivation(WaylandConnection* connection, bool activated) {
  if (connection->Activated == activated) return;
  connection->Activated = activated;
  QueueFocusChange(activated);
}

void ReleaseSeatDevices(WaylandConnection* connection) {
  ReleasePointer(connection);
  ReleaseKeyboard(connection);
  if (connection->Keys.Context != nullptr) xkb_context_unref(connection->Keys.Context);
  connection->Keys.Context = nullptr;
}
