/*
 * Copies bytes out of a file held in memory and advances its position; one read shortens a request
 * that runs past the end, the other refuses it.
 */
#include "memory_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

size_t ReadUpTo(MemoryReader& reader, void* into, int64_t count) {
  if (count <= 0 || reader.At >= reader.Size) return 0;
  const uint64_t taken = std::min<uint64_t>(static_cast<uint64_t>(count), reader.Size - reader.At);
  std::memcpy(into, reader.Bytes + reader.At, taken);
  reader.At += taken;
  return static_cast<size_t>(taken);
}

bool ReadExactly(MemoryReader& reader, void* into, size_t count) {
  // The position is tested first because, after a seek past the end, the subtraction would wrap.
  if (reader.At > reader.Size || count > reader.Size - reader.At) return false;
  std::memcpy(into, reader.Bytes + reader.At, count);
  reader.At += count;
  return true;
}

uint64_t SeekTo(MemoryReader& reader, uint64_t offset, int whence) {
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = reader.At;
  if (whence == SEEK_END) base = reader.Size;
  reader.At = base + offset;
  return reader.At;
}
