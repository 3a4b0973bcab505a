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

// The oldest entry that `matches`, or the ring's Next when none does.
template <typename Ring, typename Match>
uint32_t FirstWhere(const Ring& ring, Match matches) {
  uint32_t at = ring.Oldest;
  while (at != ring.Next && !matches(ring.Slots[at])) at = Following(ring, at);
  return at;
}

bool IsCloseRequest(const WindowEvent& event) { return event.Type == EventWindowClose; }
bool IsEsc(const std::string& text) { return text == EscKeyText; }

// The oldest entry that is not a way out, or the oldest of all when every one is.
template <typename Ring, typename Match>
uint32_t OldestDroppable(const Ring& ring, Match isWayOut) {
  uint32_t at = FirstWhere(ring, [&](const auto& entry) { return !isWayOut(entry); });
  return at != ring.Next ? at : ring.Oldest;
}

// The oldest way out when one is waiting, else the oldest entry: whatever is queued before a
// way out, the program ends at the next frame.
template <typename Ring, typename Match>
uint32_t NextToTake(const Ring& ring, Match isWayOut) {
  uint32_t at = FirstWhere(ring, isWayOut);
  return at != ring.Next ? at : ring.Oldest;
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
  return a.Type == b.Type && a.Value1 == b.Value1 && a.Value2 == b.Value2 && a.Value3 == b.Value3 &&
         a.Value4 == b.Value4;
}

}  // namespace

void PushEvent(EventQueue* queue, const WindowEvent& event) {
  bool empty = queue->Oldest == queue->Next;
  if (!empty && event.Type == EventMouseMove && Newest(queue).Type == EventMouseMove) {
    Newest(queue) = event;
    return;
  }
  if (IsFull(*queue)) DropAt(queue, OldestDroppable(*queue, IsCloseRequest));
  queue->Slots[ClaimSlot(queue)] = event;
}

void PushRepeatedEvent(EventQueue* queue, const WindowEvent& event) {
  if (queue->Oldest != queue->Next && SameEvent(Newest(queue), event)) return;
  PushEvent(queue, event);
}

bool PopEvent(EventQueue* queue, WindowEvent* event) {
  if (queue->Oldest == queue->Next) return false;
  uint32_t at = NextToTake(*queue, IsCloseRequest);
  *event = queue->Slots[at];
  DropAt(queue, at);
  return true;
}

uint32_t QueuedEventCount(const EventQueue& queue) { return RingCount(queue); }

void PushKey(KeyBuffer* keys, const std::string& text) {
  if (text.empty()) return;
  if (IsFull(*keys)) DropAt(keys, OldestDroppable(*keys, IsEsc));
  keys->Slots[ClaimSlot(keys)] = text;
}

void PushRepeatedKey(KeyBuffer* keys, const std::string& text) {
  if (keys->Oldest != keys->Next && Newest(keys) == text) return;
  PushKey(keys, text);
}

std::string PopKey(KeyBuffer* keys) {
  if (keys->Oldest == keys->Next) return {};
  uint32_t at = NextToTake(*keys, IsEsc);
  std::string text = std::move(keys->Slots[at]);
  DropAt(keys, at);
  return text;
}

uint32_t PendingKeyCount(const KeyBuffer& keys) { return RingCount(keys); }
