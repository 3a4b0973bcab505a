// The decoders' one reader of a file in memory: a read never goes past the end, whatever a
// library's seek or a negative count asks of it.
#include "memory_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t File[] = {1, 2, 3, 4, 5, 6};

// One reader taken through the file and past it: each read copies what remains, none more.
TEST(MemoryReader, ReadUpToCopiesWhatRemainsAndNothingPastTheEnd) {
  MemoryReader reader{File, sizeof File, 1};
  uint8_t into[16] = {};
  EXPECT_EQ(ReadUpTo(reader, into, 3), 3u);
  EXPECT_EQ(std::memcmp(into, File + 1, 3), 0);
  EXPECT_EQ(ReadUpTo(reader, into, 10), 2u) << "a read past the end takes the rest";
  EXPECT_EQ(into[1], 6);
  EXPECT_EQ(ReadUpTo(reader, into, 1), 0u) << "at the end";
  EXPECT_EQ(ReadUpTo(reader, into, -1), 0u) << "a negative count";
  reader.At = 9;
  EXPECT_EQ(ReadUpTo(reader, into, 1), 0u) << "past the end, after a seek";
  EXPECT_EQ(reader.At, 9u);
}

TEST(MemoryReader, ReadExactlyCopiesNothingWhenTooFewRemain) {
  MemoryReader reader{File, sizeof File, 2};
  uint8_t into[8] = {};
  EXPECT_FALSE(ReadExactly(reader, into, 5));
  EXPECT_EQ(reader.At, 2u);
  EXPECT_TRUE(ReadExactly(reader, into, 4));
  EXPECT_EQ(reader.At, 6u);
  EXPECT_EQ(into[3], 6);
  reader.At = 9;
  EXPECT_FALSE(ReadExactly(reader, into, 0)) << "past the end after a seek";
}

TEST(MemoryReader, SeekBackArrivesAsAWrappingOffset) {
  MemoryReader reader{File, sizeof File, 0};
  EXPECT_EQ(SeekTo(reader, static_cast<uint64_t>(-2), SEEK_END), 4u);
  EXPECT_EQ(SeekTo(reader, static_cast<uint64_t>(-1), SEEK_CUR), 3u);
  EXPECT_EQ(SeekTo(reader, 9, SEEK_SET), 9u);
}

}  // namespace
