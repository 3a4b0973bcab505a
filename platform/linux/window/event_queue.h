// The runtime's bounded queues: window events and pending keys. Both are rings with one slot
// always free, so 128 slots hold at most 127 events and 16 slots at most 15 keys; a push into a
// full ring drops the oldest entry first. No locking here: the runtime guards them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "window/graphics_window.h"

inline constexpr uint32_t EventQueueSlots = 128;
inline constexpr uint32_t KeyBufferSlots = 16;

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

// Appends the event, dropping the oldest one when 127 are already queued.
void PushEvent(EventQueue* queue, const WindowEvent& event);
// Moves the oldest event into *event and returns true; false (and *event untouched) when empty.
bool PopEvent(EventQueue* queue, WindowEvent* event);
// The number of events queued, 0 to 127.
uint32_t QueuedEventCount(const EventQueue& queue);

// Appends the key text, dropping the oldest key when 15 are already pending. Empty text is ignored.
void PushKey(KeyBuffer* keys, const std::string& text);
// Removes and returns the oldest key text, empty when none is pending.
std::string PopKey(KeyBuffer* keys);
// The number of keys pending, 0 to 15.
uint32_t PendingKeyCount(const KeyBuffer& keys);
