#include "platform/common/window/event_queue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

WindowEvent Numbered(int32_t n) { return {EventKeyDown, n, 0, 0, 0}; }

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

// A queue's life in words: "m7" pushes a motion to x = 7, "k7" a key press of code 7, "c" a
// close request, "r7" an auto-repeated press of key 7, "p" takes an event as the program does.
// The result lists what is left in the order the program would take it, in the same words.
std::string Replay(const std::string& script) {
  EventQueue queue;
  std::istringstream words(script);
  std::string word;
  while (words >> word) {
    int32_t value = word.size() > 1 ? std::stoi(word.substr(1)) : 0;
    WindowEvent taken{};
    switch (word[0]) {
      case 'm': PushEvent(&queue, {EventMouseMove, value, 0, 0, 0}); break;
      case 'k': PushEvent(&queue, {EventKeyDown, value, 1, 0, 0}); break;
      case 'r': PushRepeatedEvent(&queue, {EventKeyDown, value, 1, 0, 0}); break;
      case 'c': PushEvent(&queue, {EventWindowClose, 0, 0, 0, 0}); break;
      case 'p': PopEvent(&queue, &taken); break;
      default: ADD_FAILURE() << "unknown word " << word;
    }
  }
  std::string left;
  WindowEvent event{};
  while (PopEvent(&queue, &event)) {
    if (!left.empty()) left += ' ';
    if (event.Type == EventWindowClose) {
      left += 'c';
    } else {
      left += (event.Type == EventMouseMove ? 'm' : 'k') + std::to_string(event.Value1);
    }
  }
  return left;
}

// `count` copies of a word, for floods.
std::string Times(int count, const std::string& word) {
  std::string words;
  for (int i = 0; i < count; ++i) words += word + ' ';
  return words;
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

struct ReplayCase {
  const char* Name;
  std::string Script;
  std::string Left;
};

TEST(EventQueue, FloodsNeverCrowdOutACloseRequest) {
  const ReplayCase AllCases[] = {
      // Motion: only the newest position of a run of motions is kept, in the run's place.
      {"a run of motions is one", "m1 m2 m3", "m3"},
      {"motions apart stay apart", "m1 k2 m3 m4 k5 m6", "m1 k2 m4 k5 m6"},
      {"a taken motion is not replaced", "m1 p m2", "m2"},
      {"motion behind a close request", "m1 c m2 m3", "c m1 m3"},
      {"a thousand motions take one slot", "k1 " + Times(1000, "m9") + "c", "c k1 m9"},
      // A full queue drops the oldest event that is not a close request.
      {"close first, then a flood", "c " + Times(126, "k1") + "k2 k3",
       "c " + Times(124, "k1") + "k2 k3"},
      {"close in the middle of a flood", Times(100, "k1") + "c " + Times(200, "k2"),
       "c " + Times(126, "k2")},
      {"only close requests", Times(127, "c") + "k1", Times(126, "c") + "k1"},
      // A close request is taken first, whatever came before it; the rest keep their order.
      {"close behind keys is taken first", "k1 k2 c k3 p", "k1 k2 k3"},
      {"the oldest of two close requests", "k1 c k2 c p", "c k1 k2"},
      {"close behind a full queue", Times(127, "k1") + "c p", Times(126, "k1")},
      // An auto-repeat takes no slot behind its own press, but one behind anything else.
      {"repeats behind their press", "k4 r4 r4 r4", "k4"},
      {"a repeat behind another key", "k4 k5 r4 r4", "k4 k5 k4"},
      {"a repeat behind a taken press", "k4 p r4", "k4"},
  };
  for (const ReplayCase& c : AllCases) {
    SCOPED_TRACE(c.Name);
    std::string left = Replay(c.Script);
    // Trailing spaces of Times() are no part of what is left.
    std::string want = c.Left;
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(left, want);
  }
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
  PushRepeatedKey(&keys, "");
  EXPECT_EQ(PendingKeyCount(keys), 0u);
}

// A key repeats or keys are typed faster than the program takes them; the Esc pressed
// meanwhile must still be read.
TEST(KeyBuffer, FloodsNeverPushOutEsc) {
  KeyBuffer keys;
  PushKey(&keys, "a");
  for (int i = 0; i < 100; ++i) PushRepeatedKey(&keys, "a");
  EXPECT_EQ(PendingKeyCount(keys), 1u) << "repeats behind their own key take no slot";
  PushKey(&keys, EscKeyText);
  for (int i = 0; i < 1000; ++i) PushRepeatedKey(&keys, "a");
  EXPECT_EQ(PopKey(&keys), EscKeyText) << "Esc is read before the key pending ahead of it";
  EXPECT_EQ(PopKey(&keys), "a");
  EXPECT_EQ(PopKey(&keys), "a") << "the repeat after Esc took one slot";
  EXPECT_EQ(PopKey(&keys), "");

  // Typed keys each take a slot; a full buffer gives up the oldest of them, never Esc.
  for (int i = 0; i < 5; ++i) PushKey(&keys, "b");
  PushKey(&keys, EscKeyText);
  for (int i = 0; i < 1000; ++i) PushKey(&keys, i % 2 == 0 ? "c" : "d");
  EXPECT_EQ(PendingKeyCount(keys), 15u);
  EXPECT_EQ(PopKey(&keys), EscKeyText) << "every key before Esc was dropped first";
  EXPECT_EQ(PopKey(&keys), "c") << "then the newest 14 keys after it";

  // Only Esc pending: the oldest Esc makes room.
  KeyBuffer escapes;
  for (int i = 0; i < 15; ++i) PushKey(&escapes, EscKeyText);
  PushKey(&escapes, "e");
  EXPECT_EQ(PendingKeyCount(escapes), 15u);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(PopKey(&escapes), EscKeyText);
  EXPECT_EQ(PopKey(&escapes), "e");
}

// However many keys are pending before it, Esc is the next key read; the others keep their
// order, and a buffer without Esc is read oldest first.
TEST(KeyBuffer, GivesEscBeforeTheKeysAheadOfIt) {
  KeyBuffer keys;
  for (const char* text : {"a", "b", "\xFF\x6B", EscKeyText, "c", EscKeyText}) PushKey(&keys, text);
  for (const char* want : {EscKeyText, EscKeyText, "a", "b", "\xFF\x6B", "c", ""}) {
    EXPECT_EQ(PopKey(&keys), want);
  }
}

}  // namespace
