#include "event_queue.h"

#include <utility>

namespace {

template <typename Ring>
uint32_t Following(const Ring& ring, uint32_t index) {
  return (index + 1) % static_cast<uint32_t>(ring.Slots.size());
}

template <typename Ring>
uint32_t Preceding(const Ring& ring, uint32_t index) {
  uint32_t size = static_cast<uint32_t>(ring.Slots.size());
  return (index + size - 1) % size;
}

template <typename Ring>
uint32_t RingCount(const Ring& ring) {
  uint32_t size = static_cast<uint32_t>(ring.Slots.size());
  return (ring.Next + size - ring.Oldest) % size;
}

template <typename Ring>
bool IsFull(const Ring& ring) {
  return Following(ring, ring.Next) == ring.Oldest;
}

// The newest entry; only for a ring that is not empty.
template <typename Ring>
auto& Newest(Ring* ring) {
  return ring->Slots[Preceding(*ring, ring->Next)];
}

// Claims the slot for a new entry; the caller has made room in a full ring.
template <typename Ring>
uint32_t ClaimSlot(Ring* ring) {
  uint32_t slot = ring->Next;
  ring->Next = Following(*ring, ring->Next);
  return slot;
}

// The oldest queued event that is not a close request, or the oldest of all when every one is.
uint32_t OldestDroppable(const EventQueue& queue) {
  for (uint32_t at = queue.Oldest; at != queue.Next; at = Following(queue, at)) {
    if (queue.Slots[at].Type != EventWindowClose) return at;
  }
  return queue.Oldest;
}

// The oldest pending key that is not Esc, or the oldest of all when every one is.
uint32_t OldestDroppable(const KeyBuffer& keys) {
  for (uint32_t at = keys.Oldest; at != keys.Next; at = Following(keys, at)) {
    if (keys.Slots[at] != EscKeyText) return at;
  }
  return keys.Oldest;
}

// Closes the gap at `at` by moving every older entry one slot newer, so order is kept.
template <typename Ring>
void DropAt(Ring* ring, uint32_t at) {
  for (; at != ring->Oldest; at = Preceding(*ring, at)) {
    ring->Slots[at] = std::move(ring->Slots[Preceding(*ring, at)]);
  }
  ring->Slots[ring->Oldest] = {};
  ring->Oldest = Following(*ring, ring->Oldest);
}

bool SameEvent(const WindowEvent& a, const WindowEvent& b) {
  return a.Type == b.Type && a.Value1 == b.Value1 && a.Value2 == b.Value2 &&
         a.Value3 == b.Value3 && a.Value4 == b.Value4;
}

}  // namespace

void PushEvent(EventQueue* queue, const WindowEvent& event) {
  bool empty = queue->Oldest == queue->Next;
  if (!empty && event.Type == EventMouseMove && Newest(queue).Type == EventMouseMove) {
    Newest(queue) = event;
    return;
  }
  if (IsFull(*queue)) DropAt(queue, OldestDroppable(*queue));
  queue->Slots[ClaimSlot(queue)] = event;
}

void PushRepeatedEvent(EventQueue* queue, const WindowEvent& event) {
  if (queue->Oldest != queue->Next && SameEvent(Newest(queue), event)) return;
  PushEvent(queue, event);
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
  if (IsFull(*keys)) DropAt(keys, OldestDroppable(*keys));
  keys->Slots[ClaimSlot(keys)] = text;
}

void PushRepeatedKey(KeyBuffer* keys, const std::string& text) {
  if (keys->Oldest != keys->Next && Newest(keys) == text) return;
  PushKey(keys, text);
}

std::string PopKey(KeyBuffer* keys) {
  if (keys->Oldest == keys->Next) return {};
  std::string text = std::move(keys->Slots[keys->Oldest]);
  keys->Slots[keys->Oldest].clear();
  keys->Oldest = Following(*keys, keys->Oldest);
  return text;
}

uint32_t PendingKeyCount(const KeyBuffer& keys) { return RingCount(keys); }
