#include "platform/linux/window/event_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

WindowEvent Numbered(int32_t n) { return {EventMouseMove, n, 0, 0, 0}; }

// Pushes events numbered first..last, then pops all of them and returns their numbers.
std::vector<int32_t> PushThenDrain(EventQueue* queue, int32_t first, int32_t last) {
  for (int32_t n = first; n <= last; ++n) PushEvent(queue, Numbered(n));
  std::vector<int32_t> numbers;
  WindowEvent event{};
  while (PopEvent(queue, &event)) numbers.push_back(event.Value1);
  return numbers;
}

std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> numbers;
  for (int32_t n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

TEST(EventQueue, GivesEventsOldestFirstAndReportsEmpty) {
  EventQueue queue;
  WindowEvent event{99, 99, 99, 99, 99};
  EXPECT_FALSE(PopEvent(&queue, &event));
  EXPECT_EQ(event.Type, 99) << "an empty queue leaves the record alone";
  EXPECT_EQ(PushThenDrain(&queue, 1, 3), Range(1, 3));
  EXPECT_FALSE(PopEvent(&queue, &event));
}

TEST(EventQueue, HoldsAtMost127AndDropsTheOldest) {
  struct Case {
    int32_t Pushed;
    int32_t FirstKept;
  };
  constexpr Case Cases[] = {{126, 1}, {127, 1}, {128, 2}, {129, 3}, {300, 174}};
  for (const Case& row : Cases) {
    SCOPED_TRACE("pushed " + std::to_string(row.Pushed));
    EventQueue queue;
    for (int32_t n = 1; n <= row.Pushed; ++n) PushEvent(&queue, Numbered(n));
    EXPECT_EQ(QueuedEventCount(queue), static_cast<uint32_t>(row.Pushed - row.FirstKept + 1));
    EXPECT_EQ(PushThenDrain(&queue, 1, 0), Range(row.FirstKept, row.Pushed));
  }
}

TEST(EventQueue, KeepsOrderAcrossTheEndOfTheRing) {
  EventQueue queue;
  int32_t next = 1;
  for (int round = 0; round < 10; ++round) {
    EXPECT_EQ(PushThenDrain(&queue, next, next + 49), Range(next, next + 49)) << "round " << round;
    next += 50;
  }
  // A full queue whose slots wrapped still drops exactly the oldest.
  EXPECT_EQ(PushThenDrain(&queue, 1, 130), Range(4, 130));
}

TEST(KeyBuffer, HoldsAtMost15KeysAndDropsTheOldest) {
  KeyBuffer keys;
  EXPECT_EQ(PopKey(&keys), "");
  for (int n = 1; n <= 15; ++n) PushKey(&keys, std::string(1, static_cast<char>('A' + n - 1)));
  EXPECT_EQ(PendingKeyCount(keys), 15u);
  PushKey(&keys, "\xFF\x6B");
  EXPECT_EQ(PendingKeyCount(keys), 15u);
  EXPECT_EQ(PopKey(&keys), "B") << "the first key, A, made room for the sixteenth";
  for (char c = 'C'; c <= 'O'; ++c) EXPECT_EQ(PopKey(&keys), std::string(1, c));
  EXPECT_EQ(PopKey(&keys), "\xFF\x6B");
  EXPECT_EQ(PopKey(&keys), "");
}

TEST(KeyBuffer, IgnoresEmptyText) {
  KeyBuffer keys;
  PushKey(&keys, "");
  EXPECT_EQ(PendingKeyCount(keys), 0u);
}

}  // namespace
