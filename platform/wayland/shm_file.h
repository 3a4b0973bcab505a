// Shared memory a compositor can map: an anonymous file of the given size, mapped here too.
#pragma once

#include <cstddef>
#include <string>

struct ShmFile {
  int Fd = -1;
  void* Memory = nullptr;
  size_t Bytes = 0;
};

// A file of `bytes` zero bytes, mapped; false with *failure set (one line) when it cannot be
// made.
bool MakeShmFile(size_t bytes, ShmFile* file, std::string* failure);
// Unmaps and closes it; the compositor keeps its own mapping until it lets go of the buffers.
void ReleaseShmFile(ShmFile* file);
