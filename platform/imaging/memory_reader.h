// The decoders' reading of a file held in memory: each library asks for bytes through a
// callback of its own shape, and every callback reads through this one record.
#pragma once

#include <cstddef>
#include <cstdint>

// The file's bytes and the place the next read starts; a seek may put At past the end.
struct MemoryReader {
  const uint8_t* Bytes;
  uint64_t Size;
  uint64_t At;
};

// Copies up to `count` bytes from At into `into` and moves past them; how many it copied,
// none for a negative count or with At at or past the end.
size_t ReadUpTo(MemoryReader& reader, void* into, int64_t count);
// Copies exactly `count` bytes from At and moves past them; false, copying nothing, when
// fewer remain.
bool ReadExactly(MemoryReader& reader, void* into, size_t count);
// Moves At by `offset` from the start, At or the end (SEEK_SET, SEEK_CUR or SEEK_END) and
// returns it. Unsigned: a step back arrives as a huge offset and wraps.
uint64_t SeekTo(MemoryReader& reader, uint64_t offset, int whence);
