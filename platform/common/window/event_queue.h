// The runtime's bounded queues: window events and pending keys. Both are rings with one slot
// always free, so 128 slots hold at most 127 events and 16 slots at most 15 keys. No locking
// here: the runtime guards them.
//
// The program takes one event and one key a frame, so input that arrives faster than frames
// must never crowd out a way to end it:
// - a pointer motion right behind another replaces it: only the newest position matters;
// - a full queue drops its oldest event that is not a close request, so none is ever lost;
// - an auto-repeat of the key that is already the newest pending key takes no new slot, so a
//   held key does not fill the key buffer;
// - a full key buffer drops its oldest key that is not Esc, so no flood of keys, repeated or
//   typed, pushes Esc out;
// - a queued close request is the next event taken, and a pending Esc the next key, so that
//   the program ends at the next frame however much is queued before them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "window/graphics_window.h"

inline constexpr uint32_t EventQueueSlots = 128;
inline constexpr uint32_t KeyBufferSlots = 16;
inline constexpr char EscKeyText[] = "\x1B";

struct EventQueue {
  std::array<WindowEvent, EventQueueSlots> Slots{};
  uint32_t Oldest = 0;  // index of the oldest event
  uint32_t Next = 0;    // index the next event goes to; equal to Oldest when empty
};

struct KeyBuffer {
  std::array<std::string, KeyBufferSlots> Slots{};
  uint32_t Oldest = 0;
  uint32_t Next = 0;
};

// Appends the event. A motion replaces a motion that is the newest queued event; with 127
// queued, the oldest event other than a close request is dropped first (the oldest of all
// when every one is a close request).
void PushEvent(EventQueue* queue, const WindowEvent& event);
// An auto-repeated key's event: nothing when the newest queued event is the same one, else as
// PushEvent.
void PushRepeatedEvent(EventQueue* queue, const WindowEvent& event);
// Moves the oldest close request into *event, or the oldest event when none is queued, and
// returns true; false (and *event untouched) when empty. The others keep their order.
bool PopEvent(EventQueue* queue, WindowEvent* event);
// The number of events queued, 0 to 127.
uint32_t QueuedEventCount(const EventQueue& queue);

// Appends the key text. With 15 pending, the oldest key other than Esc is dropped first (the
// oldest of all when every one is Esc). Empty text is ignored.
void PushKey(KeyBuffer* keys, const std::string& text);
// An auto-repeated key: nothing when it is already the newest pending key, else as PushKey.
void PushRepeatedKey(KeyBuffer* keys, const std::string& text);
// Removes and returns the oldest pending Esc, or the oldest key text when there is none; empty
// when none is pending. The others keep their order.
std::string PopKey(KeyBuffer* keys);
// The number of keys pending, 0 to 15.
uint32_t PendingKeyCount(const KeyBuffer& keys);
