/*
 * Keeps two rings, one of events and one of key texts, on shared index arithmetic. A push claims
 * the slot at Next and a pop takes the one at Oldest; equal indexes mean empty.
 */
#include "event_queue.h"

#include <utility>

namespace {

template <typename Ring>
uint32_t Following(const Ring& ring, uint32_t index) {
  return (index + 1) % static_cast<uint32_t>(ring.Slots.size());
}

template <typename Ring>
uint32_t RingCount(const Ring& ring) {
  // Adding the size first keeps the unsigned difference from going below zero: with 128 slots,
  // Next 3 and Oldest 126 give (3 + 128 - 126) % 128 = 5.
  uint32_t size = static_cast<uint32_t>(ring.Slots.size());
  return (ring.Next + size - ring.Oldest) % size;
}

// Claims the slot for a new entry; a full ring gives up its oldest entry to make room.
template <typename Ring>
uint32_t ClaimSlot(Ring* ring) {
  uint32_t slot = ring->Next;
  ring->Next = Following(*ring, ring->Next);
  // If Next were left equal to Oldest, a full ring would read as empty.
  if (ring->Next == ring->Oldest) ring->Oldest = Following(*ring, ring->Oldest);
  return slot;
}

}  // namespace

void PushEvent(EventQueue* queue, const WindowEvent& event) {
  queue->Slots[ClaimSlot(queue)] = event;
}

bool PopEvent(EventQueue* queue, WindowEvent* event) {
  if (queue->Oldest == queue->Next) return false;
  *event = queue->Slots[queue->Oldest];
  queue->Oldest = Following(*queue, queue->Oldest);
  return true;
}

uint32_t QueuedEventCount(const EventQueue& queue) { return RingCount(queue); }

void PushKey(KeyBuffer* keys, const std::string& text) {
  if (text.empty()) return;
  keys->Slots[ClaimSlot(keys)] = text;
}

std::string PopKey(KeyBuffer* keys) {
  if (keys->Oldest == keys->Next) return {};
  std::string text = std::move(keys->Slots[keys->Oldest]);
  keys->Slots[keys->Oldest].clear();
  keys->Oldest = Following(*keys, keys->Oldest);
  return text;
}

uint32_t PendingKeyCount(const KeyBuffer& keys) { return RingCount(keys); }
