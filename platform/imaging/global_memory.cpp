// Global memory blocks. Every live block stays listed until GlobalFree, so a block that the
// program keeps on purpose until it ends is still reachable from here, not lost; the list also
// lets a stale or foreign handle be refused instead of followed.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "global_blocks.h"

struct HGLOBAL__ {
  SIZE_T Size = 0;
  LONG LockCount = 0;
  std::unique_ptr<BYTE[]> Bytes;
};

namespace {

struct BlockList {
  std::mutex Guard;
  std::vector<HGLOBAL> Blocks;
};

// Never destroyed: blocks may outlive every static object of the process.
BlockList& Live() {
  static auto* list = new BlockList;
  return *list;
}

bool IsLive(const BlockList& list, HGLOBAL block) {
  return block != nullptr &&
         std::find(list.Blocks.begin(), list.Blocks.end(), block) != list.Blocks.end();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T bytes) {
  // Always zero-filled, so GMEM_ZEROINIT needs no case of its own; a block of 0 bytes still
  // gets a byte of storage so that locking it gives a usable pointer.
  auto block = std::unique_ptr<HGLOBAL__>(new (std::nothrow) HGLOBAL__);
  if (!block) return nullptr;
  block->Size = bytes;
  block->Bytes.reset(new (std::nothrow) BYTE[std::max<SIZE_T>(bytes, 1)]());
  if (!block->Bytes) return nullptr;
  BlockList& list = Live();
  std::lock_guard lock(list.Guard);
  try {
    list.Blocks.push_back(block.get());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return block.release();
}

LPVOID GlobalLock(HGLOBAL block) {
  BlockList& list = Live();
  std::lock_guard lock(list.Guard);
  if (!IsLive(list, block)) return nullptr;
  ++block->LockCount;
  return block->Bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
  BlockList& list = Live();
  std::lock_guard lock(list.Guard);
  if (!IsLive(list, block) || block->LockCount == 0) return FALSE;
  --block->LockCount;
  // As on Windows: TRUE while the block is still locked, FALSE once it is unlocked.
  return block->LockCount > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL block) {
  BlockList& list = Live();
  std::lock_guard lock(list.Guard);
  return IsLive(list, block) ? block->Size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  BlockList& list = Live();
  std::lock_guard lock(list.Guard);
  if (!IsLive(list, block)) return block;
  list.Blocks.erase(std::find(list.Blocks.begin(), list.Blocks.end(), block));
  delete block;
  return nullptr;
}

std::vector<HGLOBAL> LiveGlobalBlocks() {
  BlockList& list = Live();
  std::lock_guard lock(list.Guard);
  return list.Blocks;
}
